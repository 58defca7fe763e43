// The generic search list: a window sized to the rows of any statement,
// searched on the server by a key column and filtered on the loaded rows.

#include "nomfixture.h"

#include "nomenclatures/frmsalsearchall.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures;

namespace {

// Returns the column's displayed text in the grid's own order. p counts positions the filter
// leaves visible, and datasetRowAt(p) turns each into the dataset row behind it, so a filtered-out
// row is missing here although dsSearch() still holds it.
QStringList shown(TfrmSalSearchAll* f, const QString& field)
{
    grid::DataGrid* g = f->cxGrid1();
    const int column = g->columnOfField(field);
    QStringList values;
    for (int p = 0; p < g->recordCount(); ++p)
        values << g->model()->displayText(g->model()->datasetRowAt(p), column);
    return values;
}

} // namespace

// The form comes from the registry and is configured through its public fields Sql, sKeys and
// ShowOpen before show(). The tests then drive its boxes and compare what the grid shows with what
// dsSearch() holds.
class TstFrmSalSearchAll : public QObject {
    Q_OBJECT
    test::NomFixture fx;

    // Sets the statement, the keys and ShowOpen before show(), which sizes the window and fills
    // the list from them. With showOpen false the list starts without rows; with true every county
    // is loaded at once.
    TfrmSalSearchAll* counties(bool showOpen, const QString& keys = QStringLiteral("judet,zona"))
    {
        auto* f = ui::FormRegistry::instance().get<TfrmSalSearchAll>("TfrmSalSearchAll");
        f->Sql = "select judet, zona, cod_judet from judet order by judet";
        f->sKeys = keys;
        f->ShowOpen = showOpen;
        f->show();
        return f;
    }

private slots:
    // Qt Test calls init() and cleanup() around every test function and every data row, so no row
    // of search_data() sees what another one left.
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void startsEmptyWithTheResultsColumnsAndTheSmallestSize()
    {
        TfrmSalSearchAll* f = counties(false);
        QCOMPARE(f->dsSearch()->recordCount(), 0);
        QCOMPARE(f->cxGrid1()->columnCount(), 3);
        // Columns exist before any row is read and follow the select list, counted from 0: judet,
        // zona, cod_judet.
        QCOMPARE(f->cxGrid1()->column(1).field, QString("zona"));
        QCOMPARE(f->height(), 250);
        QCOMPARE(f->width(), 450);
        QCOMPARE(f->edCauta()->text(), QString());
    }

    void manyRowsAreLimitedTo550PixelsOfHeight()
    {
        auto* f = ui::FormRegistry::instance().get<TfrmSalSearchAll>("TfrmSalSearchAll");
        // generate_series gives exactly 30 rows without touching a table, so the test does not
        // depend on the sample data.
        f->Sql = "select g as nr, 'rand ' || g as text from generate_series(1, 30) g";
        f->sKeys = "nr";
        f->ShowOpen = true;
        f->show();
        // All 30 rows are loaded; the limit applies to the window's height, not to the number of
        // rows.
        QCOMPARE(f->dsSearch()->recordCount(), 30);
        QCOMPARE(f->height(), 550);
        QVERIFY(f->width() >= 450 && f->width() <= 750);
    }

    // The second row names the keys in the opposite order to the select list, which shows that the
    // order comes from sKeys and not from the statement.
    void eachKeyIsOfferedForSearchAndFilter_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("one") << "judet" << QStringList{"judet"};
        QTest::newRow("two, in order") << "zona,judet" << QStringList{"zona", "judet"};
    }
    void eachKeyIsOfferedForSearchAndFilter()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, items);
        TfrmSalSearchAll* f = counties(true, keys);
        for (QComboBox* combo : {f->cbKey(), f->cbKeyF()}) {
            QStringList texts;
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
            QCOMPARE(texts, items);
            // The first key starts selected, so a search works without touching the combo.
            QCOMPARE(combo->currentIndex(), 0);
        }
    }

    // The column where holds the text picked in cbCautaOpt. "OVA" finds Prahova at the end only
    // while case is ignored; with the case-sensitive box checked the same text finds nothing.
    void search_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("beginning") << "inceput" << false << "b"
                                   << QStringList{"Bacau", "Bihor", "Brasov", "Bucuresti", "Buzau"};
        QTest::newRow("middle") << "mijloc" << false << "RA" << QStringList{"Brasov", "Prahova"};
        QTest::newRow("end, any case") << "sfarsit" << false << "OVA" << QStringList{"Prahova"};
        QTest::newRow("end, case-sensitive") << "sfarsit" << true << "OVA" << QStringList{};
        QTest::newRow("a quote is only a character") << "mijloc" << false << "o'b" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, where);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        // Opened without rows, so whatever the grid shows below was brought by the search.
        TfrmSalSearchAll* f = counties(false);
        f->cbCautaOpt()->setCurrentText(where);
        f->cbCaseSensitive()->setChecked(caseSensitive);
        f->edCauta()->setText(text);
        QTest::keyClick(f->edCauta(), Qt::Key_Return);
        QCOMPARE(shown(f, "judet"), found);
        // An empty result alone could also come from a failed statement. For "o'b" this check
        // tells the two apart: the quote reached the server as text and raised no error.
        QVERIFY(fx.dialogs().messages().isEmpty());
    }

    void aFailedSearchIsToldAndTheListKeepsItsRows()
    {
        auto* f = ui::FormRegistry::instance().get<TfrmSalSearchAll>("TfrmSalSearchAll");
        f->Sql = "select data_curs, moneda, curs_bnr from curs where moneda = 'CHF' order by data_curs";
        f->sKeys = "data_curs,moneda";
        f->ShowOpen = true;
        f->show();
        const int rows = f->dsSearch()->recordCount();
        // Without loaded rows the last comparison would hold for an emptied list too.
        QVERIFY(rows > 0);
        f->edCauta()->setText("2025");
        // The first key, data_curs, is the selected one, and the server refuses the text
        // comparison on it. The error must end in one dialog, not leave search() as an exception.
        f->search();
        QCOMPARE(fx.dialogs().calls().size(), 1);
        QVERIFY2(fx.dialogs().lastMessage().contains(
                     "Baza de date nu cunoaste o functie sau o comparatie ceruta de program"),
                 qPrintable(fx.dialogs().lastMessage()));
        QCOMPARE(f->dsSearch()->recordCount(), rows);
    }

    // The filter acts as soon as its text changes, with no key press and no new search. Blanks
    // around the text and letter case do not count: "  br " leaves only Brasov.
    void filterNarrowsTheLoadedRowsByAPrefix()
    {
        TfrmSalSearchAll* f = counties(true);
        f->edFiltru()->setText("  br ");
        QCOMPARE(shown(f, "judet"), QStringList{"Brasov"});
        f->cbKeyF()->setCurrentText("zona");
        f->edFiltru()->setText("moldova");
        QCOMPARE(shown(f, "judet"), (QStringList{"Bacau", "Galati", "Iasi"}));
        f->edFiltru()->setText("");
        // An empty filter brings back all loaded rows.
        QCOMPARE(shown(f, "judet").size(), f->dsSearch()->recordCount());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
YRK_TEST_MAIN(TstFrmSalSearchAll)
#include "tst_frmsalsearchall.moc"
