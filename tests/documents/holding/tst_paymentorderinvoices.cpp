// Supplier invoices from payment orders: the airline's card payments taken
// once and invoiced once, the booking reference's length, and the
// self-invoice of an advance, asked first and made once.
#include "documents/holding/frmautofacturaredinop.h"
#include "documents/holding/frmimpfactwizzair_din_op.h"
#include "holdingfixture.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using namespace yrk::test;
using documents::holding::TfrmAutofacturareDinOP;
using documents::holding::TfrmImpFactWIZZAIR_din_OP;

namespace {

template <class F> F* form(const char* name)
{
    return ui::FormRegistry::instance().get<F>(QString::fromLatin1(name));
}

// Joins the asked fields of each row with a bar, in the dataset's current order; a field without a
// value leaves its place empty, as in "CARD-0102|". It moves the dataset's own cursor and leaves
// it past the last row, so a test that goes on to work with a row has to position the list again.
QStringList datasetRows(db::Dataset& ds, const QStringList& fields)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList v;
        for (const QString& f : fields)
            v << ds.field(f).displayText();
        out << v.join(u'|');
    }
    return out;
}

// The parentheses hold the tip_doc condition over both alternatives: without them "and" would bind
// first, and self-invoices of other kinds, such as AF-1201, would be listed. The tests compare the
// whole result, so an invoice too many fails them as well.
const QString kInvoices = QStringLiteral(
    "select nr_doc, partener, moneda, curs, val_mon, val_mon_tva, val_mon_pl, tip_doc_fel from doc "
    "where tip_doc = 'FactFI' and (procedura_import = 'WIZZ AIR din OP' or tip_doc_fel = 'Autofacturare') "
    "order by nr_doc");

} // namespace

// Two forms are tested on one fixture: cards() opens the list of card payments, advances() the
// list of advances paid by order. The tests work the forms and then read the tables with SQL, so
// they check what was stored and not just what a form shows.
class TstPaymentOrderInvoices : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        registerAllForms();
        m_f.start();
    }
    void cleanup() { m_f.stop(); }

    void cardPaymentsAreTakenOnce();
    void bookingReferenceLength_data();
    void bookingReferenceLength();
    void invoicesAreGeneratedOnce();
    void generationRefusalKeepsEveryRow();
    void selfInvoiceAskedFirst();
    void selfInvoiceMadeOnce();
    void openWithoutExportDoesNothing();

private:
    TfrmImpFactWIZZAIR_din_OP* cards()
    {
        auto* f = form<TfrmImpFactWIZZAIR_din_OP>("TfrmImpFactWIZZAIR_din_OP");
        f->show();
        return f;
    }
    TfrmAutofacturareDinOP* advances()
    {
        auto* f = form<TfrmAutofacturareDinOP>("TfrmAutofacturareDinOP");
        f->show();
        return f;
    }

    HoldingFixture m_f;
};

void TstPaymentOrderInvoices::cardPaymentsAreTakenOnce()
{
    TfrmImpFactWIZZAIR_din_OP* f = cards();
    QCOMPARE(f->list()->recordCount(), 0);
    // Both clicks report success, so the message cannot tell whether the payments were taken
    // twice; the list and the row count of 2 can.
    f->btnPreiaCarduriNoi->click();
    f->btnPreiaCarduriNoi->click();
    QCOMPARE(m_f.dialogs().messages(), (QStringList{"Import realizat!", "Import realizat!"}));
    QCOMPARE(datasetRows(*f->list(), {"nr_doc", "partener", "moneda_op", "val_op", "detalii_op", "nr_factura"}),
             (QStringList{"CARD-0101|WIZZ AIR HUNGARY LTD|EUR|129.99|Bilet OTP-BUD deplasare|",
                          "CARD-0102|WIZZ AIR HUNGARY LTD|Lei|412.5|Bilet OTP-LTN training|"}));
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from import_wizz")), QStringLiteral("2"));
}

void TstPaymentOrderInvoices::bookingReferenceLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");
    // The longest reference accepted and the first one too long. An empty message stands for a
    // value that is saved.
    QTest::newRow("20 characters") << 20 << "";
    QTest::newRow("21 characters") << 21 << "PNR nu poate depasi 20 caractere!";
}

void TstPaymentOrderInvoices::bookingReferenceLength()
{
    QFETCH(int, length);
    QFETCH(QString, message);
    TfrmImpFactWIZZAIR_din_OP* f = cards();
    f->PreiaCarduriNoi();
    m_f.dialogs().clear();
    db::Dataset& ds = *f->list();
    ds.first();
    ds.edit();
    const QString pnr = QString(length, u'K');
    QString refused;
    // The refusal may come from setValue() or from post(), so both are inside the try. Another
    // kind of exception is not caught here and fails the test.
    try {
        // refused whole, never cut to the column's 20
        ds.setValue(QStringLiteral("pnr"), pnr);
        ds.post();
    } catch (const db::UserError& e) {
        refused = e.message();
    }
    QCOMPARE(refused, message);
    QCOMPARE(ds.isEditing(), !message.isEmpty());
    // CARD-0101 is the row first() stood on. With 20 characters all 20 are stored; with 21 the
    // column is still null, which the query shows as "-".
    QCOMPARE(m_f.value(QStringLiteral("select coalesce(pnr, '-') from import_wizz where nr_doc = 'CARD-0101'")),
             message.isEmpty() ? pnr : QStringLiteral("-"));
}

void TstPaymentOrderInvoices::invoicesAreGeneratedOnce()
{
    TfrmImpFactWIZZAIR_din_OP* f = cards();
    f->PreiaCarduriNoi();
    // Only CARD-0101 gets its invoice data, written to the table and not through the form's list.
    // CARD-0102 stays incomplete, to show that the generation passes it over.
    m_f.exec(
        QStringLiteral("update import_wizz set nr_factura = 'W0012345', data_factura = data_op, val_fact = 129.99, "
                       "val_tva_fact = 0, moneda_fact = 'EUR', pnr = 'K7XQ2P' where nr_doc = 'CARD-0101'"));
    m_f.dialogs().clear();
    f->btnGenerareFacturi->click();
    f->btnGenerareFacturi->click();

    QCOMPARE(m_f.dialogs().messages(), (QStringList{"S-au generat facturile!", "S-au generat facturile!"}));
    // val_mon_pl equals val_mon: the invoice comes out already paid in full. One row after two
    // clicks means that the second click made nothing.
    QCOMPARE(m_f.rows(kInvoices), QStringList{"W0012345|WIZZ AIR HUNGARY LTD|EUR|4.97|129.99|0|129.99|Servicii"});
    QCOMPARE(m_f.rows(QStringLiteral("select scv, articol, detaliu_articol, cant, pret, proc_tva from doc_poz "
                                     "where nr_doc = 'W0012345'")),
             QStringList{"1|Bilet avion WIZZ AIR|K7XQ2P|1|129.99|0"});
    QCOMPARE(m_f.rows(QStringLiteral("select da_nu_furnizor from partener where partener = 'WIZZ AIR HUNGARY LTD'")),
             QStringList{"t"});
    // The row knows its invoice; the row still to complete made none.
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc, coalesce(nr_doc_fact, '-') from import_wizz order by nr_doc")),
             (QStringList{"CARD-0101|W0012345", "CARD-0102|-"}));
    // The invoice number went into the table past the form's list, so finding it here shows that
    // the list has been read again.
    QCOMPARE(datasetRows(*f->list(), {"nr_doc", "nr_factura"}), (QStringList{"CARD-0101|W0012345", "CARD-0102|"}));
}

void TstPaymentOrderInvoices::generationRefusalKeepsEveryRow()
{
    TfrmImpFactWIZZAIR_din_OP* f = cards();
    f->PreiaCarduriNoi();
    // The second row names an invoice that is already in the books.
    m_f.exec(QStringLiteral(R"(
update import_wizz set nr_factura = 'W1', data_factura = data_op, val_fact = val_op, moneda_fact = moneda_op;
insert into doc (data_doc, tip_doc, nr_doc, partener)
select data_op, 'FactFI', 'W1', 'ALFA DISTRIBUTIE SRL' from import_wizz where nr_doc = 'CARD-0102';
)"));
    m_f.dialogs().clear();
    f->btnGenerareFacturi->click();
    QCOMPARE(m_f.dialogs().messages(),
             QStringList{"Nu s-au generat facturile! Factura W1 din "
                         + m_f.value(QStringLiteral("select to_char(current_date - 6, 'DD.MM.YYYY')"))
                         + " exista deja (partener ALFA DISTRIBUTIE SRL): nu se poate genera din plata CARD-0102"});
    // The W1 inserted above has neither the import mark nor the self-invoice kind, so kInvoices
    // leaves it out and an empty result means that nothing was generated. CARD-0101 has its
    // invoice data too and still gets no invoice: one refused row holds back the whole run.
    QCOMPARE(m_f.rows(kInvoices), QStringList{});
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from import_wizz where nr_doc_fact is not null")),
             QStringLiteral("0"));
}

void TstPaymentOrderInvoices::selfInvoiceAskedFirst()
{
    TfrmAutofacturareDinOP* f = advances();
    QCOMPARE(datasetRows(*f->list(), {"partener", "val_mon_avans", "reprezentind", "detalii_text", "nr_doc"}),
             (QStringList{"BETA IMPORT SRL|1190|Avans marfa comanda 77||AV-000032",
                          "DELTA CONSTRUCT SRL|2380|Avans lucrari amenajare depozit|Contract 12/2024|AV-000031"}));
    // datasetRows() has left the cursor at the end, and the button works on the current row.
    f->list()->first();
    // The answer is queued before the click, since the question is asked while click() is still
    // running.
    m_f.dialogs().answerQuestion(false);
    f->btnGenerareAutofacturare->click();
    QCOMPARE(m_f.dialogs().messages(),
             QStringList{"Sunteti sigur ca doriti autofacturarea la furnizorul: BETA IMPORT SRL"});
    QCOMPARE(m_f.rows(kInvoices), QStringList{});
}

void TstPaymentOrderInvoices::selfInvoiceMadeOnce()
{
    // One standard rate, whatever the date.
    m_f.exec(QStringLiteral("delete from tva where gr_tva = 1; insert into tva (proc_tva, gr_tva) values (19, 1);"));
    // The advances to suppliers the self-invoice posts to, in the chart.
    m_f.exec(QStringLiteral("insert into conts (conts, den_conts) values ('409', 'Furnizori - debitori'); "
                            "insert into conta (conts, conta, moneda, den_conta) "
                            "values ('409', '409', 'Lei', 'Furnizori - debitori');"));
    TfrmAutofacturareDinOP* f = advances();
    f->list()->last();
    // One answer for each of the two clicks below: the question comes before the refusal of an
    // order already invoiced, so the second click asks too.
    m_f.dialogs().answerQuestion(true);
    m_f.dialogs().answerQuestion(true);
    f->btnGenerareAutofacturare->click();
    f->list()->last();
    f->btnGenerareAutofacturare->click();

    // the order's self-invoice is a supplier invoice (the demo's customer
    // self-invoice AF-1201 is of the same kind)
    const QString nr =
        m_f.value(QStringLiteral("select nr_doc from doc where tip_doc = 'FactFI' and tip_doc_fel = 'Autofacturare'"));
    const QString date = m_f.value(QStringLiteral("select to_char(current_date - 8, 'DD.MM.YYYY')"));
    const QString question =
        QStringLiteral("Sunteti sigur ca doriti autofacturarea la furnizorul: DELTA CONSTRUCT SRL");
    QCOMPARE(
        m_f.dialogs().messages(),
        (QStringList{question, "Factura a fost Generata!", question,
                     "Autofactura ordinului de plata AV-000031 a fost generata deja: factura " + nr + " din " + date}));
    // An advance line at the standard rate, paid by the order.
    QCOMPARE(m_f.rows(kInvoices), QStringList{nr + "|DELTA CONSTRUCT SRL|Lei|1|2380|380|2380|Autofacturare"});
    // The 2380 paid is taken as including VAT: 2380 / 1.19 = 2000 is the line's price and the
    // remaining 380 is the VAT.
    QCOMPARE(m_f.rows(QStringLiteral("select articol, cant, pret, proc_tva, da_nu_avans from doc_poz "
                                     "where tip_doc = 'FactFI' and nr_doc = '%1'")
                          .arg(nr)),
             QStringList{"Avans furnizor|1|2000|19|t"});
    QCOMPARE(m_f.rows(QStringLiteral("select tip_doc_sursa, nr_doc_sursa from doc_creare "
                                     "where tip_doc = 'FactFI' and nr_doc = '%1'")
                          .arg(nr)),
             QStringList{"OP_PL|AV-000031"});
}

void TstPaymentOrderInvoices::openWithoutExportDoesNothing()
{
    TfrmAutofacturareDinOP* f = advances();
    f->btnDeschide->click();
    // Before the label is given a path, the shell is not called at all. The messages are not
    // cleared between the clicks, so the single one at the end also shows that this first click
    // said nothing.
    QCOMPARE(m_f.ui().shell().calls().size(), 0);
    f->lblUltimulFisier->setText(QStringLiteral("/nu/exista.xlsx"));
    m_f.ui().shell().setResult(2);
    f->btnDeschide->click();
    QCOMPARE(m_f.dialogs().messages(), QStringList{"Fisier Inexistent!"});
}

YRK_TEST_MAIN(TstPaymentOrderInvoices)
#include "tst_paymentorderinvoices.moc"
