// The links of a document and its attached files, from the open invoice
// editor: a file written back byte for byte under its extension, the
// partner's orders and contracts as the base document, the copy of a
// previous invoice, the direct payment refused in a foreign currency and
// the periodic storno lines of a supplier.

#include "core/errorreport.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "documents/frmcontinut_doc.h"
#include "documents/frmgenerareavizstorno.h"
#include "documents/frmselectfurnizor.h"
#include "invoices/frmfurnizorfactfi.h"
#include "invoices/invoicefixture.h"
#include "nomenclatures/nomenclatureform.h"
#include "payments/paymentgenerator.h"
#include "platform/db/dataset.h"
#include "support/testmain.h"

#include <QCryptographicHash>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace yrk;
using documents::TfrmContinut_Doc;
using invoices::TfrmFurnizorFactFI;

namespace {

// Every invoice openInvoice() creates carries this day. Its insert spells the same day out as text
// ('2024-03-15'), so the two must change together or setDocumentKey() would ask for a row that
// does not exist.
const QDate kData(2024, 3, 15);

// Collects one field over all rows as text, in the order of the dataset, so a test can compare
// content and sorting in one step. An empty dataset gives an empty list, and a boolean field comes
// out as "true" or "false", which the check of da_nu relies on.
QStringList column(db::Dataset& ds, const QString& field)
{
    QStringList out;
    const int c = ds.field(field).index();
    for (int row = 0; row < ds.recordCount(); ++row)
        out << ds.valueAt(row, c).toString();
    return out;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each of its data rows, so a test
// sets up its own documents and takes none over from another. Most tests begin with openInvoice(),
// which sets m_ed; run() and every direct use of the editor depend on that call having come first.
// Modal windows are driven by a timer started before the blocking call that opens them.
class TstDocumentLinks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void attachmentWrittenBackByteForByte_data();
    void attachmentWrittenBackByteForByte();
    void rowWithoutExtensionOpensNothing();
    void extensionLongerThanTheColumnIsRefused();
    void ordersAndContractsOfThePartner_data();
    void ordersAndContractsOfThePartner();
    void baseDocumentChosenForTheHeader();
    void copyOfAPreviousInvoice();
    void settlementPaymentOnlyInLei();
    void cashPaymentOpensOnTheInvoice();
    void transportChosenFromTheDiscountList();
    void stornoLinesOfASupplier();
    void multipleSupplierSelection_data();
    void multipleSupplierSelection();

private:
    void openInvoice(const QString& nr, const QString& moneda = QStringLiteral("Lei"));
    // Runs an editor entry; `inside` acts on the modal list `className`.
    void run(const QString& id, const QString& className, std::function<void(nomenclatures::NomenclatureForm*)> inside);

    test::InvoiceFixture m_fx;
    // Borrowed from the form registry and never deleted here; null until openInvoice() has run in
    // the current test.
    TfrmFurnizorFactFI* m_ed = nullptr;
    // The folder TEMP names during a test. It starts empty, so finding it empty at the end shows
    // that nothing was written there.
    std::unique_ptr<QTemporaryDir> m_temp;
};

// The tests ask for forms by class name, so the names have to be registered before the first one
// runs.
void TstDocumentLinks::initTestCase()
{
    test::registerAllForms();
}

void TstDocumentLinks::init()
{
    m_fx.start();
    core::gFacturiInterne = true;
    m_temp = std::make_unique<QTemporaryDir>();
    // Set before any form is opened, so that code looking up TEMP during the test finds the test's
    // own folder.
    qputenv("TEMP", m_temp->path().toLocal8Bit());
}

// Runs after a failed test as well. TEMP is unset before the folder is deleted, so the variable
// never names a folder that is gone.
void TstDocumentLinks::cleanup()
{
    m_ed = nullptr;
    m_fx.stop();
    qunsetenv("TEMP");
    m_temp.reset();
}

// Stores a header without positions directly in the database, then points the editor at it by its
// three-part key: day, type and number. The row must exist before the editor shows, because
// showing is what loads it.
void TstDocumentLinks::openInvoice(const QString& nr, const QString& moneda)
{
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, "
                             "eu_punct_lucru) values ('2024-03-15', 'FactFI', '%1', 'ALFA DISTRIBUTIE SRL', '%2', "
                             "1, 'YRK', 'Sediu Bucuresti')")
                  .arg(nr, moneda));
    m_ed = ui::FormRegistry::instance().get<TfrmFurnizorFactFI>(QStringLiteral("TfrmFurnizorFactFI"));
    m_ed->setDocumentKey(kData, QStringLiteral("FactFI"), nr);
    // Showing a window that is already visible does nothing in Qt, so in that case the show
    // sequence is run by hand to load the new key.
    if (m_ed->isVisible())
        m_ed->runShowSequence();
    else
        m_ed->show();
    // An open but empty dataset would mean the key matched no row.
    QVERIFY(m_ed->dsDoc->isOpen() && !m_ed->dsDoc->isEmpty());
}

// runEntry() does not return while the modal list is open, so the work on the list is queued first
// and runs from the list's own event loop. If no modal list of that class is up when the timer
// fires, `inside` is not called at all; callers therefore check something it filled in, such as
// the numbers offered.
void TstDocumentLinks::run(const QString& id, const QString& className,
                           std::function<void(nomenclatures::NomenclatureForm*)> inside)
{
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [className, inside] {
        auto* f = nomenclatures::nomenclatureForm(className);
        if (!f || !f->isModal())
            return;
        inside(f);
        // Closes the list whenever `inside` did not accept it, including when a failed check made
        // it return early. Otherwise runEntry() would wait for ever.
        if (f->isModal() && f->modalResult() != ui::ModalResult::Ok)
            f->setModalResult(ui::ModalResult::Cancel);
    });
    // A zero timeout fires as soon as an event loop runs, which is the one of the modal list.
    timer.start(0);
    m_ed->runEntry(id);
    // An entry refused before its list opens may leave the timer pending; stopping it keeps
    // `inside` from running afterwards.
    timer.stop();
}

// ------------------------------------------------------------------ attachments

void TstDocumentLinks::attachmentWrittenBackByteForByte_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("extensie");
    QTest::newRow("three letters") << "scan.pdf"
                                   << "pdf";
    // Only the part after the last dot counts: "oferta.v2.docx" must give "docx", not "v2.docx".
    QTest::newRow("four letters after the last dot") << "oferta.v2.docx"
                                                     << "docx";
}

// Sends a file through the whole round trip: loaded into a new row, posted, read again after the
// form is reopened, and written out to be opened. The stored content is compared by the MD5 the
// database computes over its column, the written file byte by byte.
void TstDocumentLinks::attachmentWrittenBackByteForByte()
{
    QFETCH(QString, fileName);
    QFETCH(QString, extensie);
    openInvoice(QStringLiteral("L-1"));
    // every byte value, a zero among them
    QByteArray bytes;
    // 600 bytes are the values 0 to 255 twice, then 0 to 87. The zeros at offsets 0, 256 and 512
    // would cut the content short if it were handled as zero-terminated text anywhere on the way.
    for (int i = 0; i < 600; ++i)
        bytes.append(char(i % 256));
    QTemporaryDir src;
    const QString path = src.filePath(fileName);
    {
        // The inner block closes the file, and so flushes it, before the form reads it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    m_ed->runEntry(QStringLiteral("Continut Document"));
    auto* form = ui::FormRegistry::instance().get<TfrmContinut_Doc>(QStringLiteral("TfrmContinut_Doc"));
    QVERIFY(form->isVisible());
    db::Dataset& ds = *form->dataset();
    QVERIFY(ds.isOpen());
    ds.append();
    ds.setValue(QStringLiteral("descriere"), QStringLiteral("Factura scanata"));
    // The answer to the file dialog has to be waiting before incarcaFisier() asks for it.
    m_fx.dialogs().answerFile(path);
    form->incarcaFisier();
    ds.post();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    // the demo's supplier contracts carry files of their own
    QCOMPARE(m_fx.rows("select data_doc, tip_doc, nr_doc, data_text, descriere, extensie, md5(continut) from doc_text "
                       "where tip_doc <> 'Contr_F'"),
             QStringList{QStringLiteral("2024-03-15|FactFI|L-1|2024-03-15|Factura scanata|%1|%2")
                             .arg(extensie, QString::fromLatin1(
                                                QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()))});
    // The test typed only the description, yet the row shows the partner of the invoice header.
    QCOMPARE(column(ds, QStringLiteral("partener")), QStringList{"ALFA DISTRIBUTIE SRL"});

    // read back from the database and written to the user's own folder of
    // the print-outs, not to the shared temporary folder
    form->hide();
    m_ed->runEntry(QStringLiteral("Continut Document"));
    // `ds` was taken before the form was hidden, so this count relies on the entry showing the
    // same form again.
    QCOMPARE(ds.recordCount(), 1);
    const QString written = form->deschideFisier();
    // The name is always "temp" plus the stored extension, for example temp.pdf; the original file
    // name is not used. The directory text must end in a separator, as none is added here.
    QCOMPARE(written, core::procedures().fncGetTempDirectory() + QStringLiteral("temp.") + extensie);
    // In Qt's permission flags the mask 0x0077 covers read, write and execute for the group
    // (0x0070) and for others (0x0007). A folder open to its owner alone leaves nothing under the
    // mask.
    QCOMPARE(QFileInfo(QFileInfo(written).path()).permissions() & 0x0077, QFileDevice::Permissions());
    QVERIFY(QDir(m_temp->path()).isEmpty());
    QFile back(written);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), bytes);
    // Exactly one call: loading and posting the file must not open anything, only deschideFisier()
    // does.
    QCOMPARE(m_fx.ui().shell().calls().size(), 1);
    QCOMPARE(m_fx.ui().shell().calls().first().verb, QStringLiteral("open"));
    QCOMPARE(m_fx.ui().shell().calls().first().file, written);
}

// A row holding just a description has nothing to open: the returned path is empty, the shell is
// not called and no file appears in TEMP.
void TstDocumentLinks::rowWithoutExtensionOpensNothing()
{
    openInvoice(QStringLiteral("L-2"));
    // Inserted before the form is shown, so that the form finds the row when it loads.
    m_fx.exec(
        "insert into doc_text (data_doc, tip_doc, nr_doc, descriere) values ('2024-03-15', 'FactFI', 'L-2', 'Nota')");
    m_ed->runEntry(QStringLiteral("Continut Document"));
    auto* form = ui::FormRegistry::instance().get<TfrmContinut_Doc>(QStringLiteral("TfrmContinut_Doc"));
    QCOMPARE(form->dataset()->recordCount(), 1);
    QCOMPARE(form->deschideFisier(), QString());
    QVERIFY(m_fx.ui().shell().calls().isEmpty());
    QVERIFY(QDir(m_temp->path()).isEmpty());
}

// "backup" has six characters, one more than the limit of five. The file itself exists and can be
// read, so the extension is the only ground for the refusal.
void TstDocumentLinks::extensionLongerThanTheColumnIsRefused()
{
    openInvoice(QStringLiteral("L-4"));
    QTemporaryDir src;
    const QString path = src.filePath(QStringLiteral("arhiva.backup"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("continut");
    }
    m_ed->runEntry(QStringLiteral("Continut Document"));
    auto* form = ui::FormRegistry::instance().get<TfrmContinut_Doc>(QStringLiteral("TfrmContinut_Doc"));
    db::Dataset& ds = *form->dataset();
    ds.append();
    ds.setValue(QStringLiteral("descriere"), QStringLiteral("Arhiva"));
    m_fx.dialogs().answerFile(path);
    // Run through runReported() so that the refusal arrives as a message in the dialogs, where its
    // text can be compared, instead of leaving the test as an exception.
    core::runReported([form] { form->incarcaFisier(); });
    QCOMPARE(m_fx.dialogs().messages(),
             QStringList{QStringLiteral("Extensia fisierului %1 are mai mult de 5 caractere (backup). Redenumiti "
                                        "fisierul cu o extensie de cel mult 5 caractere.")
                             .arg(QDir::toNativeSeparators(path))});
    // the row keeps what was typed and holds no file
    QVERIFY(ds.isEditing());
    // Both fields must still be null: the extension is refused before any part of the file is put
    // into the row.
    QVERIFY(ds.value(QStringLiteral("extensie")).isNull());
    QVERIFY(ds.value(QStringLiteral("continut")).isNull());
    ds.cancel();
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from doc_text where nr_doc = 'L-4'")), QStringLiteral("0"));
}

// ------------------------------------------------------------------ base document

void TstDocumentLinks::ordersAndContractsOfThePartner_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QStringList>("documente");
    // the cancelled contract is never offered; the year's contract only
    // while it runs
    QTest::newRow("inside the contract") << QDate(2024, 3, 15) << QStringList{"CF-103", "CF-102", "CF-101", "CTR-24"};
    // The end of the period is inclusive: on 31 December 2024 the contract is still offered, one
    // day later it is gone while the orders stay.
    QTest::newRow("last day of the contract")
        << QDate(2024, 12, 31) << QStringList{"CF-103", "CF-102", "CF-101", "CTR-24"};
    QTest::newRow("the day after") << QDate(2025, 1, 1) << QStringList{"CF-103", "CF-102", "CF-101"};
    // The orders are given a start of 1 March 2024 by the test, so on this day neither they nor
    // the contract have begun and the list is empty.
    QTest::newRow("before the contract") << QDate(2023, 12, 31) << QStringList{};
}

void TstDocumentLinks::ordersAndContractsOfThePartner()
{
    QFETCH(QDate, data);
    QFETCH(QStringList, documente);
    // the orders of the demo have no period of their own: a dated one
    m_fx.exec("update doc set data_incep = '2024-03-01' where nr_doc in ('CF-101', 'CF-102', 'CF-103')");
    auto* f = nomenclatures::nomenclatureForm(QStringLiteral("TfrmComandaContractFurnizor"));
    QVERIFY(f);
    // Both bounds are the same day, which narrows the search to documents running on that one day.
    // The context is handed over before show(), because the list is loaded with it then.
    f->setChooserContext({{QStringLiteral("vPartener"), QStringLiteral("ALFA DISTRIBUTIE SRL")},
                          {QStringLiteral("vDataDocCom1"), data},
                          {QStringLiteral("vDataDocCom2"), data}});
    f->show();
    QCOMPARE(column(*f->dataset(), QStringLiteral("nr_doc")), documente);
    f->hide();
}

// Accepting a contract in the chooser fills the three key fields of the base document in the
// header and leaves the header in edit state. The database row is read at the end to show that
// nothing was posted.
void TstDocumentLinks::baseDocumentChosenForTheHeader()
{
    openInvoice(QStringLiteral("L-3"));
    QStringList offered;
    run(QStringLiteral("..."), QStringLiteral("TfrmComandaContractFurnizor"), [&](nomenclatures::NomenclatureForm* f) {
        offered = column(*f->dataset(), QStringLiteral("nr_doc"));
        QVERIFY(f->dataset()->locate(QStringLiteral("nr_doc"), QStringLiteral("CTR-24")));
        f->pressOk();
    });
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    QCOMPARE(offered, (QStringList{"CF-103", "CF-102", "CF-101", "CTR-24"}));
    db::Dataset& h = *m_ed->dsDoc;
    QVERIFY(h.isEditing());
    QCOMPARE(h.value(QStringLiteral("data_doc_baza")).toDate(), QDate(2024, 1, 2));
    QCOMPARE(h.value(QStringLiteral("tip_doc_baza")).toString(), QStringLiteral("Contr_F"));
    QCOMPARE(h.value(QStringLiteral("nr_doc_baza")).toString(), QStringLiteral("CTR-24"));
    // saving is left to the user
    QCOMPARE(m_fx.value("select coalesce(nr_doc_baza, '<none>') from doc where nr_doc = 'L-3'"), QString("<none>"));
}

// ------------------------------------------------------------------ copy of an invoice

void TstDocumentLinks::copyOfAPreviousInvoice()
{
    // Two earlier invoices of the same partner, one with two positions and one with none, so that
    // only the lack of positions sets them apart for the chooser.
    m_fx.exec(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) values
    ('2024-02-01', 'FactFI', 'P-OLD', 'ALFA DISTRIBUTIE SRL', 'Lei', 1),
    ('2024-02-02', 'FactFI', 'P-EMPTY', 'ALFA DISTRIBUTIE SRL', 'Lei', 1);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta) values
    ('2024-02-01', 'FactFI', 'P-OLD', 1, 'Consultanta fiscala', 'ORE', 2, 150, 19, '628', '628.01'),
    ('2024-02-01', 'FactFI', 'P-OLD', 2, 'Ceai d''Orient 50g', 'BUC', 10, 5, 9, '371', '371.01');
)");
    openInvoice(QStringLiteral("L-4"));
    QStringList offered;
    run(QStringLiteral("din Facturi Furnizori"), QStringLiteral("TfrmAlegeDoc"),
        [&](nomenclatures::NomenclatureForm* f) {
            offered = column(*f->dataset(), QStringLiteral("nr_doc"));
            QVERIFY(f->dataset()->locate(QStringLiteral("nr_doc"), QStringLiteral("P-OLD")));
            f->pressOk();
        });
    // an invoice without positions is not offered, nor this one
    QVERIFY(offered.contains(QStringLiteral("P-OLD")));
    // `offered` was filled inside the modal list; the check for P-OLD just above also proves that
    // the list did open, without which these two negative checks would pass on an empty list.
    QVERIFY(!offered.contains(QStringLiteral("P-EMPTY")));
    QVERIFY(!offered.contains(QStringLiteral("L-4")));
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(m_fx.rows("select scv, articol, cant, pret, conts, nr_doc_initial, scv_initial from doc_poz "
                       "where nr_doc = 'L-4' order by scv"),
             (QStringList{"1|Consultanta fiscala|2|150|628|P-OLD|1", "2|Ceai d'Orient 50g|10|5|371|P-OLD|2"}));
    // The open editor must show the new positions as well, without being reopened.
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 2);

    // a second copy is refused before the chooser shows
    run(QStringLiteral("din Facturi Furnizori"), QStringLiteral("TfrmAlegeDoc"),
        [](nomenclatures::NomenclatureForm*) { QFAIL("the chooser should not show"); });
    // The list of messages was empty after the first copy, so this single one comes from the
    // second attempt.
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Factura are deja pozitii"});
}

// ------------------------------------------------------------------ payments and storno

void TstDocumentLinks::settlementPaymentOnlyInLei()
{
    openInvoice(QStringLiteral("L-5"), QStringLiteral("EUR"));
    m_ed->runEntry(QStringLiteral("Din Deconturi"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Functia este permisa numai pe documente in Lei"});
    // existing() looks a form up without creating it, as get() would. Null here means the refusal
    // came before the payment form was even built.
    QVERIFY(!ui::FormRegistry::instance().existing(QStringLiteral("TfrmFactPlataDecont")));
}

// The payment form is no nomenclature list, so run() cannot reach it and the test sets its own
// timer in the same way.
void TstDocumentLinks::cashPaymentOpensOnTheInvoice()
{
    openInvoice(QStringLiteral("L-6"));
    QString handed;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [&handed] {
        auto* g = qobject_cast<payments::TfrmFactPlataChitanta*>(
            ui::FormRegistry::instance().existing(QStringLiteral("TfrmFactPlataChitanta")));
        if (!g || !g->isModal())
            return;
        // The values are read while the form is modal, then it is cancelled so that no payment is
        // made. If the form never opened, `handed` stays empty and the comparison below fails.
        handed = g->vNrDoc + u'|' + g->vPartener + u'|' + g->vMoneda;
        g->setModalResult(ui::ModalResult::Cancel);
    });
    timer.start(0);
    m_ed->runEntry(QStringLiteral("Din casa"));
    timer.stop();
    QCOMPARE(handed, QStringLiteral("L-6|ALFA DISTRIBUTIE SRL|Lei"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
}

// The list opens from the lookup button beside the field and not from an editor entry, hence a
// timer of its own around the click, which blocks until the list is closed.
void TstDocumentLinks::transportChosenFromTheDiscountList()
{
    openInvoice(QStringLiteral("L-7"));
    QStringList offered;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [&offered] {
        auto* f = nomenclatures::nomenclatureForm(QStringLiteral("TfrmDiscountAlteTransport"));
        if (!f || !f->isModal())
            return;
        offered = column(*f->dataset(), QStringLiteral("transport"));
        QVERIFY(f->dataset()->locate(QStringLiteral("transport"), QStringLiteral("FAN COURIER")));
        f->pressOk();
    });
    timer.start(0);
    QToolButton* b = m_ed->lookupButton(QStringLiteral("transport"));
    QVERIFY(b && b->isEnabled());
    b->click();
    timer.stop();
    // Also proves that the timer's code ran, as the list would be empty otherwise.
    QCOMPARE(offered, (QStringList{"CARGUS", "DHL", "FAN COURIER"}));
    QCOMPARE(m_ed->dsDoc->value(QStringLiteral("transport")).toString(), QStringLiteral("FAN COURIER"));
}

// Sums a supplier's purchases of a period into one negative line per the coefficient. S-1 and S-2
// fall in February and give 2 + 1 = 3 pieces, stored as -3, at 3000 * 0.03 = 90 each. S-3 of 1
// March lies one day past the end, so its 5 pieces must not appear.
void TstDocumentLinks::stornoLinesOfASupplier()
{
    m_fx.exec(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) values
    ('2024-02-01', 'FactFI', 'S-1', 'BETA IMPORT SRL', 'Lei', 1),
    ('2024-02-20', 'FactFI', 'S-2', 'BETA IMPORT SRL', 'Lei', 1),
    ('2024-03-01', 'FactFI', 'S-3', 'BETA IMPORT SRL', 'Lei', 1);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) values
    ('2024-02-01', 'FactFI', 'S-1', 1, 'Laptop Nordica 15', 'BUC', 2, 3000, 19),
    ('2024-02-20', 'FactFI', 'S-2', 1, 'Laptop Nordica 15', 'BUC', 1, 3000, 19),
    ('2024-03-01', 'FactFI', 'S-3', 1, 'Laptop Nordica 15', 'BUC', 5, 3000, 19);
)");
    // Set before the form is shown, as the form derives its period from it: the whole month, here
    // 1 to 29 February because 2024 is a leap year.
    core::gDataCoContabilitate = QDate(2024, 2, 1);
    auto* f =
        ui::FormRegistry::instance().get<documents::TfrmGenerareAvizStorno>(QStringLiteral("TfrmGenerareAvizStorno"));
    f->show();
    QCOMPARE(f->DataInceput->date(), QDate(2024, 2, 1));
    QCOMPARE(f->DataSfarsit->date(), QDate(2024, 2, 29));
    QCOMPARE(f->edPartener->text(), QStringLiteral("AlegePartener"));

    // Only the partner is filled in; the coefficient box still holds its initial text
    // "coeficient", which is the word the message quotes.
    f->edPartener->setText(QStringLiteral("BETA IMPORT SRL"));
    // a coefficient that is not a number asks the server nothing
    f->btnCauta->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Coeficientul de calcul nu este un numar: coeficient"});
    QVERIFY(!f->dataset()->isOpen());

    // Messages add up until cleared, and the refusal above would otherwise fail the next check for
    // an empty list.
    m_fx.dialogs().clear();
    f->CoefCalcul->setText(QStringLiteral("0.03"));
    f->btnCauta->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    // detaliu2 names the invoices the quantity was gathered from, and S-1, dated on the first day
    // of the period, is among them.
    QCOMPARE(m_fx.rows("select articol, cant, pret, proc_tva, detaliu2, data_incep, data_sf from avize_storno"),
             QStringList{"Laptop Nordica 15|-3|90|19|S-1, S-2|2024-02-01|2024-02-29"});
    QCOMPARE(f->dataset()->recordCount(), 1);
}

void TstDocumentLinks::multipleSupplierSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("bifati");
    QTest::newRow("empty box ticks every supplier")
        << "" << QStringList{"AIR ALFA", "ALFA DISTRIBUTIE SRL", "Air Beta", "D'OR TOURS", "HOTEL GAMA"};
    // Upper and lower case are matched alike, so "air" ticks both "AIR ALFA" and "Air Beta".
    QTest::newRow("beginning, any case") << "air" << QStringList{"AIR ALFA", "Air Beta"};
    QTest::newRow("apostrophe") << "d'" << QStringList{"D'OR TOURS"};
}

void TstDocumentLinks::multipleSupplierSelection()
{
    QFETCH(QString, text);
    QFETCH(QStringList, bifati);
    // Six positions with one supplier repeated and one missing: the list must show each name once
    // and no blank row. Its order is by character code, capitals before small letters, which puts
    // "ALFA DISTRIBUTIE SRL" ahead of "Air Beta".
    m_fx.exec(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener) values ('2024-03-01', 'FactCI', 'T-1', 'GAMMA RETAIL SRL');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, furnizor) values
    ('2024-03-01', 'FactCI', 'T-1', 1, 'Transport marfa intern', 'HOTEL GAMA'),
    ('2024-03-01', 'FactCI', 'T-1', 2, 'Transport marfa intern', 'AIR ALFA'),
    ('2024-03-01', 'FactCI', 'T-1', 3, 'Transport marfa intern', 'Air Beta'),
    ('2024-03-01', 'FactCI', 'T-1', 4, 'Transport marfa intern', 'AIR ALFA'),
    ('2024-03-01', 'FactCI', 'T-1', 5, 'Transport marfa intern', 'D''OR TOURS'),
    ('2024-03-01', 'FactCI', 'T-1', 6, 'Transport marfa intern', null);
)");
    auto* f = ui::FormRegistry::instance().get<documents::TfrmSelectFurnizor>(QStringLiteral("TfrmSelectFurnizor"));
    f->show();
    // The demo's shop sale names a supplier on its positions too.
    QCOMPARE(column(*f->dataset(), QStringLiteral("furnizor")),
             (QStringList{"AIR ALFA", "ALFA DISTRIBUTIE SRL", "Air Beta", "D'OR TOURS", "HOTEL GAMA"}));
    f->setSearchText(text);
    // The click reads the search text set just before, ticks the matching suppliers and leaves
    // only those in the list.
    f->btnSelectieMultipla->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(column(*f->dataset(), QStringLiteral("furnizor")), bifati);
    f->hide();
    // shown again, the list starts over with nothing ticked
    f->show();
    // All five rows are back, so neither the search text nor the narrowed list of the previous
    // showing is carried over.
    QCOMPARE(f->dataset()->recordCount(), 5);
    QCOMPARE(column(*f->dataset(), QStringLiteral("da_nu")),
             (QStringList{"false", "false", "false", "false", "false"}));
    f->hide();
}

// The class is declared in a .cpp file, so the code moc generates for its Q_OBJECT has to be
// included at the end, after the full declaration.
YRK_TEST_MAIN(TstDocumentLinks)
#include "tst_documentlinks.moc"
