// Consignment notes: the notes from the search date on with the totals the
// database keeps from their lines, a new note's defaults, the article's price
// by the note's currency, the currency picker, and the invoice generated on
// the server read back with its lines and its link to the note.

#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "invoices/invoicefixture.h"
#include "orders/frmcmrfurn.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <cmath>

using namespace yrk;
using orders::TfrmCMRfurn;
using test::ScriptedChooser;

// Most tests start with stand(), which searches and puts the form on one note, then act through
// the grids, the datasets or a named entry, and finally read the tables with rows(). Comparing the
// dataset with the table is what separates a pending edit from a saved one, so the order of those
// checks around post() matters.
class TstCmrFurn : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theMenuOpensTheNotesClosedUntilCauta();
    void aNewNoteAndItsLinesWithTheDatabasesTotals();
    void theArticlesPriceFollowsTheNotesCurrency_data();
    void theArticlesPriceFollowsTheNotesCurrency();
    void theCurrencyPickerWritesInsideAnEdit();
    void theCurrencyAndItsRate_data();
    void theCurrencyAndItsRate();
    void generationMakesTheDocumentItsLinesAndTheLink_data();
    void generationMakesTheDocumentItsLinesAndTheLink();
    void refusedGenerationKeepsTheFields_data();
    void refusedGenerationKeepsTheFields();

private:
    QStringList rows(const QString& sql) { return m_fx.rows(sql); }
    QStringList messages() { return m_fx.dialogs().messages(); }
    // The form searched from `from`, standing on note `nr`.
    void stand(const QString& nr, const QDate& from = QDate(2024, 3, 5));
    QStringList notes();
    // The values of one field over the rows the grid shows.
    static QStringList column(grid::DataGrid* g, const char* field)
    {
        QStringList out;
        const db::Dataset& d = *g->dataset();
        for (int i = 0; i < d.recordCount(); ++i)
            out << d.textAt(i, d.field(QString::fromLatin1(field)).index());
        return out;
    }
    // Does what a user's click on the column's button does. What gets chosen is whatever was last
    // queued for that chooser, so the answer must be set first.
    static void ellipsis(grid::DataGrid* g, const char* field)
    {
        g->column(g->columnOfField(QString::fromLatin1(field))).onEllipsis();
    }

    test::InvoiceFixture m_fx;
    // Belongs to the form registry; it is set in init() and cleared in cleanup().
    TfrmCMRfurn* m_f = nullptr;
};

void TstCmrFurn::initTestCase()
{
    test::registerAllForms();
    for (const char* name : {"TfrmPartener", "TfrmMoneda", "TfrmArticol", "TfrmUm", "TfrmTVA"})
        ScriptedChooser::install(QString::fromLatin1(name));
}

void TstCmrFurn::init()
{
    m_fx.start();
    m_f = ui::FormRegistry::instance().get<TfrmCMRfurn>(QStringLiteral("TfrmCMRfurn"));
}

void TstCmrFurn::cleanup()
{
    m_f = nullptr;
    m_fx.stop();
}

// Shows the form only if it isn't visible yet, searches from the given date and moves to the note.
// The default date of 5 March 2024 brings in both CMR-1001 and CMR-1002.
void TstCmrFurn::stand(const QString& nr, const QDate& from)
{
    if (!m_f->isVisible())
        m_f->show();
    // The date is set after showing, because the form comes up with a search date of its own.
    m_f->dtpCautare->setDate(from);
    m_f->runEntry(QStringLiteral("Cauta"));
    QVERIFY(m_f->dsDoc->isOpen());
    QVERIFY2(m_f->dsDoc->locate(QStringLiteral("nr_doc"), nr), qPrintable(nr));
    // Messages are cleared last, so that a test compares only what its own steps bring up.
    m_fx.dialogs().clear();
}

// Gives one text per note, number and goods value, for example "CMR-1001|1800".
QStringList TstCmrFurn::notes()
{
    QStringList out;
    db::Dataset& d = *m_f->dsDoc;
    for (int i = 0; i < d.recordCount(); ++i)
        out << d.textAt(i, d.field("nr_doc").index()) + u'|' + d.textAt(i, d.field("val_mon_marfa").index());
    return out;
}

void TstCmrFurn::theMenuOpensTheNotesClosedUntilCauta()
{
    core::frmMenuFurnizor->openMenuEntry(QStringLiteral("CMR"));
    QVERIFY(m_f->isVisible());
    // Ten days before 15.03.2024; nothing is read yet.
    QCOMPARE(m_f->dtpCautare->date(), QDate(2024, 3, 5));
    // The three lists, notes, lines and generated documents, stay closed until the search is run,
    // so opening the form costs no reading of notes.
    QVERIFY(!m_f->dsDoc->isOpen());
    QVERIFY(!m_f->dsDocPoz->isOpen());
    QVERIFY(!m_f->dsDocCreare->isOpen());

    m_f->runEntry(QStringLiteral("Cauta"));
    QCOMPARE(messages(), QStringList());
    QCOMPARE(notes(), (QStringList{"CMR-1001|1800", "CMR-1002|2432.5"}));
    // These are the lines of CMR-1001 alone, the note on which the search leaves the form.
    QCOMPARE(column(m_f->gridPoz, "articol"), (QStringList{"Cafea boabe Zarivo 1kg", "Apa minerala Montebrun 0.5L"}));
    QCOMPARE(m_f->dsDocCreare->recordCount(), 0);

    // Changing the date does nothing by itself; the entry has to be run again. From 20 February
    // one earlier note joins the two, and it comes first.
    m_f->dtpCautare->setDate(QDate(2024, 2, 20));
    m_f->runEntry(QStringLiteral("Cauta"));
    QCOMPARE(notes().first(), QStringLiteral("CMR-0990|480"));
    QCOMPARE(notes().size(), 3);
}

void TstCmrFurn::aNewNoteAndItsLinesWithTheDatabasesTotals()
{
    // Standing on an existing note serves only to have the lists open, since append() needs an
    // open dataset.
    stand(QStringLiteral("CMR-1001"));
    db::Dataset& d = *m_f->dsDoc;
    d.append();
    // These four values are there before anything is typed, so they come from the form and not
    // from defaults filled in by the table on saving.
    QCOMPARE(d.value("tip_doc").toString(), QStringLiteral("CMR"));
    QCOMPARE(d.value("moneda").toString(), QStringLiteral("Lei"));
    QCOMPARE(d.value("emitent").toString(), QStringLiteral("YRK"));
    QCOMPARE(d.value("operator").toString(), QStringLiteral("YRK"));
    d.setValue("data_doc", QDate(2024, 3, 14));
    d.setValue("nr_doc", QStringLiteral("CMR-2000"));
    d.setValue("partener", QStringLiteral("O'BRIEN TRADING SRL"));
    // The note has to be saved before its lines: they are kept under its key, and its number is
    // only now in the table.
    d.post();
    QCOMPARE(rows("select tip_doc, moneda, emitent, operator, partener from doc where nr_doc = 'CMR-2000'"),
             QStringList{"CMR|Lei|YRK|YRK|O'BRIEN TRADING SRL"});

    // The line dataset follows the current note. The test never gives the line a note number, yet
    // the line is found below under CMR-2000.
    db::Dataset& p = *m_f->dsDocPoz;
    p.append();
    p.setValue("scv", 1);
    // The chooser's row brings more than the article: the unit, the VAT rate and the selling price
    // go into the line with it. The price is taken over as it stands because the new note is in
    // Lei.
    ScriptedChooser::answer(
        QStringLiteral("TfrmArticol"),
        QVariantMap{{"articol", "Cafea boabe Zarivo 1kg"}, {"um", "KG"}, {"proc_tva", 9}, {"pret_vanz_lei", 75}});
    ellipsis(m_f->gridPoz, "articol");
    p.setValue("cant", 2);
    p.post();
    // The note's totals come back from the database at once.
    QCOMPARE(d.value("nr_doc").toString(), QStringLiteral("CMR-2000"));
    // The goods value is 2 x 75 = 150. VAT at 9 percent adds 13.5, which gives the 163.5 expected
    // in the table.
    QCOMPARE(d.value("val_mon_marfa").toDouble(), 150.0);
    QCOMPARE(rows("select val_mon_marfa, val_mon_tva, val_mon from doc where nr_doc = 'CMR-2000'"),
             QStringList{"150|13.5|163.5"});
    QCOMPARE(rows("select scv, articol, um, cant, pret, proc_tva from doc_poz where nr_doc = 'CMR-2000'"),
             QStringList{"1|Cafea boabe Zarivo 1kg|KG|2|75|9"});

    QVERIFY(p.locate("scv", 1));
    p.deleteRecord();
    // With its last line gone the note's total goes back to zero, not to null, in the form and in
    // the table alike.
    QCOMPARE(d.value("val_mon_marfa").toDouble(), 0.0);
    QCOMPARE(rows("select val_mon from doc where nr_doc = 'CMR-2000'"), QStringList{"0"});
}

void TstCmrFurn::theArticlesPriceFollowsTheNotesCurrency_data()
{
    // An invalid pretVanzLei means that the article's row has no price at all, and "<null>" in the
    // last column stands for a cleared price.
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QVariant>("pretVanzLei");
    QTest::addColumn<QString>("price");
    QTest::newRow("Lei: the selling price") << "CMR-1001" << QVariant(81.75) << "81.75";
    QTest::newRow("Lei, article without a price: the line's stays") << "CMR-1001" << QVariant() << "75";
    // The article does have a selling price in this row, 81.75, but it is in Lei and the note is
    // in euro, so it must not be taken over as if it were an amount in euro.
    QTest::newRow("euro: the price is cleared") << "CMR-1002" << QVariant(81.75) << "<null>";
}

void TstCmrFurn::theArticlesPriceFollowsTheNotesCurrency()
{
    QFETCH(QString, nr);
    QFETCH(QVariant, pretVanzLei);
    QFETCH(QString, price);
    stand(nr);
    db::Dataset& p = *m_f->dsDocPoz;
    p.first();
    QVariantMap art{{"articol", "Cafea boabe Zarivo 1kg"}, {"um", "KG"}, {"proc_tva", 9}};
    // Without a price the key is left out of the row entirely, and the line then keeps the 75 it
    // already had.
    if (pretVanzLei.isValid())
        art.insert("pret_vanz_lei", pretVanzLei);
    ScriptedChooser::answer(QStringLiteral("TfrmArticol"), art);
    ellipsis(m_f->gridPoz, "articol");
    QVERIFY(p.isEditing());
    QCOMPARE(p.value("articol").toString(), QStringLiteral("Cafea boabe Zarivo 1kg"));
    // A null price is turned into a marker of its own, so that a cleared price can't be mistaken
    // for an empty text or a zero.
    QCOMPARE(p.field("pret").isNull() ? QStringLiteral("<null>") : p.field("pret").asString(), price);
    if (price == QLatin1String("<null>")) {
        // The price must be typed before the line can be saved.
        try {
            // post() is expected to throw. If it returned, QFAIL would record the failure; the
            // catch then checks that the message names the price field.
            p.post();
            QFAIL("a line without a price was saved");
        } catch (const db::UserError& e) {
            QCOMPARE(e.message(), QStringLiteral("Campul 'PretFaraTVA' trebuie completat"));
        }
        // The line is still being edited after the refused save, and cancel() gives up the change.
        // The table keeps the original article and its price of 610.
        p.cancel();
        QCOMPARE(rows("select articol, pret from doc_poz where nr_doc = 'CMR-1002' and scv = 1"),
                 QStringList{"Laptop Nordica 15|610"});
    }
}

void TstCmrFurn::theCurrencyPickerWritesInsideAnEdit()
{
    stand(QStringLiteral("CMR-1002"));
    db::Dataset& d = *m_f->dsDoc;
    // A cancelled choice must not even start an edit, or the user would be asked to save a note
    // that was never changed.
    ScriptedChooser::answer(QStringLiteral("TfrmMoneda"), std::nullopt);
    ellipsis(m_f->gridDoc, "moneda");
    QVERIFY(!d.isEditing());
    QCOMPARE(d.value("moneda").toString(), QStringLiteral("EUR"));

    ScriptedChooser::answer(QStringLiteral("TfrmMoneda"), QVariantMap{{"moneda", "Lei"}});
    // The chosen row holds no rate, yet the rate becomes 1: for Lei the form supplies it without
    // asking.
    ellipsis(m_f->gridDoc, "moneda");
    QVERIFY(d.isEditing());
    QCOMPARE(d.value("moneda").toString() + u'|' + d.value("curs").toString(), QStringLiteral("Lei|1"));
    // Until post() the table still has the old currency and rate; the picker only changes the
    // record being edited.
    QCOMPARE(rows("select moneda, curs from doc where nr_doc = 'CMR-1002'"), QStringList{"EUR|4.9735"});
    d.post();
    QCOMPARE(rows("select moneda, curs from doc where nr_doc = 'CMR-1002'"), QStringList{"Lei|1"});
}

void TstCmrFurn::theCurrencyAndItsRate_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QVariant>("rate"); // the rate chooser's curs_bnr
    QTest::addColumn<QString>("after"); // moneda|curs, in the note and in the table
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("USD at its rate") << "USD" << QVariant(4.3125) << "USD|4.3125" << QStringList{};
    QTest::newRow("USD without a rate: the note keeps its currency and rate")
        << "USD" << QVariant(QMetaType(QMetaType::Double)) << "EUR|4.9735"
        << QStringList{"Completati cursul valutar al monedei la data documentului!"};
}

// A currency without a rate at the note's date leaves the note's own
// currency and rate, and says so.
void TstCmrFurn::theCurrencyAndItsRate()
{
    QFETCH(QString, currency);
    QFETCH(QVariant, rate);
    QFETCH(QString, after);
    stand(QStringLiteral("CMR-1002"));
    db::Dataset& d = *m_f->dsDoc;
    ScriptedChooser::answerCurrency(currency, rate);
    ellipsis(m_f->gridDoc, "moneda");
    // QTEST compares with the data column of that name, so the first row expects no message at all
    // and the second exactly one.
    QTEST(messages(), "messages");
    QCOMPARE(d.value("moneda").toString() + u'|' + QString::number(d.value("curs").toDouble()), after);
    d.post();
    // The cast to float8 makes the database write the rate the way QString::number() does, 4.3125
    // for example, whatever scale the column keeps.
    QCOMPARE(rows("select moneda, curs::float8::text from doc where nr_doc = 'CMR-1002'"), QStringList{after});
}

// A header reads number, partner, currency, rate, goods value, VAT, total and the kind and number
// of the source note. For CMR-1001 the goods are 20 x 75 + 120 x 2.5 = 1800, VAT at 9 percent is
// 162 and the total 1962. The last two parts of each line are the note and the line number it was
// made from.
void TstCmrFurn::generationMakesTheDocumentItsLinesAndTheLink_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("numar");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("internal invoice with its number")
        << "CMR-1001"
        << "FactFI"
        << "FI-CMR-1" << QStringList{"FI-CMR-1|ALFA DISTRIBUTIE SRL|Lei|1|1800|162|1962|CMR|CMR-1001"}
        << QStringList{"1|Cafea boabe Zarivo 1kg|KG|20|75|9|CMR-1001|1",
                       "2|Apa minerala Montebrun 0.5L|BUC|120|2.5|9|CMR-1001|2"};
    // the note's lines at the standard rate of its day ({1}), 3 x 610 and
    // 5 x 120.5, each line's VAT rounded ({vat}, {total})
    QTest::newRow("external invoice in euro")
        << "CMR-1002"
        << "FactFE"
        << "FE-77" << QStringList{"FE-77|BETA IMPORT SRL|EUR|4.9735|2432.5|{vat}|{total}|CMR|CMR-1002"}
        << QStringList{"1|Laptop Nordica 15|BUC|3|610|{1}|CMR-1002|1",
                       "2|Monitor Nordica 24|BUC|5|120.5|{1}|CMR-1002|2"};
}

void TstCmrFurn::generationMakesTheDocumentItsLinesAndTheLink()
{
    QFETCH(QString, nr);
    QFETCH(QString, tip);
    QFETCH(QString, numar);
    stand(nr);
    m_f->setDataGenerare(QDate(2024, 3, 15));
    // The type is typed into the combo box and not picked from its list, which is the same way the
    // refused types get in below.
    m_f->cmbTipDoc->setEditText(tip);
    m_f->edtNumar->setText(numar);
    m_f->runEntry(QStringLiteral("GENEREAZA"));
    QCOMPARE(messages(), QStringList{"Documentul a fost generat."});
    QFETCH(QStringList, header);
    QFETCH(QStringList, lines);
    // The standard rate is asked from the database for the day of the invoice, so the expected
    // values follow the rate it holds instead of fixing one here.
    const double standard = rows(QStringLiteral("select o_cota_tva('2024-03-15', 1)")).value(0).toDouble();
    // The rate is a percentage, so multiplying by it, rounding and dividing by 100 rounds each
    // line's VAT to two decimals. At 19 percent, for example, 602.5 gives 11447.5, rounded to
    // 11448, that is 114.48; with 347.70 for the first line the VAT is 462.18. Rounding the sum
    // instead of the lines could differ by a cent.
    const double vat = std::round(1830 * standard) / 100 + std::round(602.5 * standard) / 100;
    // The row for CMR-1001 has no placeholders, so these replacements leave its expected texts as
    // they are.
    header.replaceInStrings(QStringLiteral("{vat}"), QString::number(vat))
        .replaceInStrings(QStringLiteral("{total}"), QString::number(2432.5 + vat));
    lines.replaceInStrings(QStringLiteral("{1}"), QString::number(standard));
    QCOMPARE(rows(QStringLiteral("select nr_doc, partener, moneda, curs, val_mon_marfa, val_mon_tva, val_mon, "
                                 "tip_doc_baza, nr_doc_baza from doc where data_doc = '2024-03-15' and tip_doc = '%1'")
                      .arg(tip)),
             header);
    QCOMPARE(rows(QStringLiteral("select scv, articol, um, cant, pret, proc_tva, nr_doc_initial, scv_initial "
                                 "from doc_poz where tip_doc = '%1' and nr_doc = '%2' order by scv")
                      .arg(tip, numar)),
             lines);
    // The link is stored from the generated document back to the note, and one row is expected:
    // date, kind and number of the new document.
    QCOMPARE(rows(QStringLiteral("select data_doc, tip_doc, nr_doc from doc_creare where nr_doc_sursa = '%1'").arg(nr)),
             QStringList{QStringLiteral("2024-03-15|%1|%2").arg(tip, numar)});
    // The note's list shows it, and the three fields are empty again.
    QCOMPARE(column(m_f->gridCreare, "nr_doc"), QStringList{numar});
    // Empty fields are what keeps a second press from generating again, as the next step shows.
    QVERIFY(!m_f->dataGenerare().isValid());
    QCOMPARE(m_f->cmbTipDoc->currentText(), QString());
    QCOMPARE(m_f->edtNumar->text(), QString());

    m_fx.dialogs().clear();
    // The date is the first thing asked for, so with the three fields empty only its message
    // appears, and the note still has a single generated document.
    m_f->runEntry(QStringLiteral("GENEREAZA"));
    QCOMPARE(messages(), QStringList{"Trebuie sa alegeti data documentului."});
    QCOMPARE(rows(QStringLiteral("select count(*) from doc_creare where nr_doc_sursa = '%1'").arg(nr)),
             QStringList{"1"});
}

void TstCmrFurn::refusedGenerationKeepsTheFields_data()
{
    // The first two rows are stopped by the form before the server is asked; the last two get as
    // far as the server, whose answer is shown after "Eroare:".
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("numar");
    QTest::addColumn<QString>("message");
    QTest::newRow("no date") << QDate() << "FactFI"
                             << "X1"
                             << "Trebuie sa alegeti data documentului.";
    QTest::newRow("no type") << QDate(2024, 3, 15) << ""
                             << "X1"
                             << "Trebuie sa alegeti tipul documentului.";
    QTest::newRow("a type typed that the server refuses")
        << QDate(2024, 3, 15) << "Factura"
        << "X1"
        << "Eroare: Dintr-un CMR se genereaza doar FactFI, FactFE, FactCI sau FactCE, nu \"Factura\"";
    QTest::newRow("a number already taken") << QDate(2024, 3, 15) << "FactFI"
                                            << "TAKEN-1"
                                            << "Eroare: Documentul FactFI TAKEN-1 din 15.03.2024 exista deja";
}

void TstCmrFurn::refusedGenerationKeepsTheFields()
{
    QFETCH(QDate, data);
    QFETCH(QString, tip);
    QFETCH(QString, numar);
    QFETCH(QString, message);
    // TAKEN-1 is inserted for each row of the table although only the last one collides with it.
    // This has to happen before the snapshot below, otherwise the document would count as a
    // change.
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) "
                             "values (date '2024-03-15', 'FactFI', 'TAKEN-1', 'GAMMA RETAIL SRL', 'Lei', 1)"));
    const QStringList before = rows("select tip_doc, nr_doc from doc order by 1, 2");
    stand(QStringLiteral("CMR-1001"));
    m_f->setDataGenerare(data);
    m_f->cmbTipDoc->setEditText(tip);
    m_f->edtNumar->setText(numar);
    m_f->runEntry(QStringLiteral("GENEREAZA"));
    QCOMPARE(messages(), QStringList{message});
    // A refusal must appear as an error and not as a plain notice, even when the form itself finds
    // it.
    QCOMPARE(m_fx.dialogs().calls().first().kind, QStringLiteral("error"));
    // The same list of documents before and after shows that a refused generation leaves no
    // half-made document behind, and the next check does the same for links.
    QCOMPARE(rows("select tip_doc, nr_doc from doc order by 1, 2"), before);
    QCOMPARE(rows("select count(*) from doc_creare where tip_doc_sursa = 'CMR'"), QStringList{"0"});
    // The typed values stay, so the user can correct the one that was wrong. In the first row both
    // dates are invalid, and two invalid dates compare as equal.
    QCOMPARE(m_f->dataGenerare(), data);
    QCOMPARE(m_f->cmbTipDoc->currentText(), tip);
    QCOMPARE(m_f->edtNumar->text(), numar);
}

YRK_TEST_MAIN(TstCmrFurn)
#include "tst_cmrfurn.moc"
