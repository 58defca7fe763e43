// The article's satellites opened from the article form (components, names
// per language, further EAN codes, prices at suppliers) and the
// classification and tax-code nomenclatures.

#include "articolfixture.h"
#include "core/globals.h"
#include "nomenclatures/articol/frmarticolforma.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"

#include <QFrame>
#include <QLineEdit>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures;
using namespace yrk::nomenclatures::articol;
using yrk::test::cuFereastraModala;

namespace {

// Stands for the partner list: picks from partener and records what the
// caller wrote into its source label.
class PartenerDeProba : public NomenclatureForm {
public:
    // The base class needs its complete description at construction, so a lambda builds and
    // returns it in the initializer list. The query also reads moneda_default, the column from
    // which the supplier lookup can take the currency.
    PartenerDeProba()
        : NomenclatureForm([] {
              NomenclatureSpec s;
              s.className = QStringLiteral("TfrmPartener");
              s.datasetName = QStringLiteral("dsPartener");
              s.sql = QStringLiteral("select partener, moneda_default from partener order by partener");
              s.inactiveFilter = InactiveFilter::None;
              return s;
          }())
    {
    }
    // Holds what the caller last wrote into the source label, so that a test can check which role
    // the partner list was opened for.
    QString sursa;

protected:
    // Accepts just the one label and returns false for other names, which reports them as not
    // handled.
    bool setPublicField(const QString& name, const QVariant& value) override
    {
        if (name != QLatin1String("lblSourceForm"))
            return false;
        sursa = value.toString();
        return true;
    }
};

// Reads one column from all rows in dataset order. Nulls come out as "<null>", which
// accizaNumerotata relies on to see a number that was left open.
QStringList coloana(db::Dataset* ds, const char* camp)
{
    QStringList v;
    const int c = ds->field(QLatin1String(camp)).index();
    for (int r = 0; r < ds->recordCount(); ++r)
        v << (ds->isNullAt(r, c) ? QStringLiteral("<null>") : ds->textAt(r, c));
    return v;
}

} // namespace

// The tests share one pattern: articol loads an article into the form, satelit opens one of its
// side windows, and the result is read from the window's dataset or from the table.
class TestSateliti : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void componenteleNuSeSuprapunDupaOStergere();
    void satelitulPosteazaArticolulSiIlUrmeaza();
    void coduriEanAleUnuiSinguArticol();
    void preturiLaFurnizor_data();
    void preturiLaFurnizor();
    void furnizorulAduceMonedaLui_data();
    void furnizorulAduceMonedaLui();

    void randuriInactive_data();
    void randuriInactive();
    void accizaNumerotata_data();
    void accizaNumerotata();
    void coduriDinBazaGenerala_data();
    void coduriDinBazaGenerala();
    void valorileTaxeiVerzi();
    void mostraCulorii();

private:
    TfrmArticolForma& articol(const QString& nume);
    // Takes the button's name and the class name of the window it should open.
    NomenclatureForm* satelit(TfrmArticolForma& f, const QString& buton, const QString& fereastra);

    test::ArticolFixture m_fx;
};

void TestSateliti::init()
{
    m_fx.init();
    // Puts the small partner list in place under the class name that the supplier column asks for,
    // so furnizorulAduceMonedaLui can drive it.
    ui::registerFormClass<PartenerDeProba>(QStringLiteral("TfrmPartener"));
}

void TestSateliti::cleanup()
{
    m_fx.cleanup();
}

// Returns the form from frmArticolForma after loading the article with the right to modify.
// Loading doesn't start an edit; a test that types into the form calls modifica itself.
TfrmArticolForma& TestSateliti::articol(const QString& nume)
{
    TfrmArticolForma& f = frmArticolForma();
    f.incarca(nume, TfrmArticolForma::Acces::Modificare);
    return f;
}

NomenclatureForm* TestSateliti::satelit(TfrmArticolForma& f, const QString& buton, const QString& fereastra)
{
    // The click comes first, because it connects the window with the current article; the window
    // is then fetched by its class name.
    f.satelitClick(buton);
    auto* s = nomenclatureForm(fereastra);
    // The pointer is checked before use, and show is called only when the click hasn't already
    // made the window visible. A modal window can't be reached this way, so the supplier price
    // tests click the button themselves.
    if (s && !s->isVisible())
        s->show();
    return s;
}

// ---------------------------------------------------------------------------

void TestSateliti::componenteleNuSeSuprapunDupaOStergere()
{
    TfrmArticolForma& f = articol(QStringLiteral("Laptop Nordica 15"));
    NomenclatureForm* c = satelit(f, "BitBtn1", "TfrmArticol_component");
    QVERIFY(c && c->isVisible());
    db::Dataset* ds = c->dataset();
    // The article must start without components, or the numbers expected below would not begin at
    // 1.
    QCOMPARE(ds->recordCount(), 0);
    for (const char* componenta : {"Mouse Nordica fara fir", "Monitor Nordica 24", "Garantie SGR PET"}) {
        ds->append();
        // Only the component is set. The number and the quantity of 1 have to come from the form.
        ds->setValue("articol_component", QLatin1String(componenta));
        ds->post();
    }
    QCOMPARE(coloana(ds, "scv"), (QStringList{"1", "2", "3"}));
    QCOMPARE(coloana(ds, "cant"), (QStringList{"1", "1", "1"}));

    // Removing the middle row leaves 1 and 3. Counting rows would propose 3 again, while the
    // highest number plus one gives 4, so a gap is never filled.
    QVERIFY(ds->locate("scv", 2));
    ds->deleteRecord();
    ds->append();
    ds->setValue("articol_component", "Garantie SGR Doza");
    ds->post();
    // Read from the table and not from the dataset, which proves that the rows were stored with
    // these numbers.
    QCOMPARE(m_fx.column("select concat_ws('|', scv, articol_component, cant) from articol_component "
                         "where articol = 'Laptop Nordica 15' order by scv"),
             (QStringList{"1|Mouse Nordica fara fir|1", "3|Garantie SGR PET|1", "4|Garantie SGR Doza|1"}));
    c->close();
}

void TestSateliti::satelitulPosteazaArticolulSiIlUrmeaza()
{
    TfrmArticolForma& f = articol(QStringLiteral("Cafea boabe Zarivo 1kg"));
    // Starts the edit, so that the article has an unsaved change when the side window is opened.
    f.modifica();
    auto* scurta = qobject_cast<QLineEdit*>(f.controlCamp("den_scurta"));
    // Selecting the old text makes the typed keys replace it. Typing sends real key events, so the
    // change reaches the dataset through the control.
    scurta->selectAll();
    QTest::keyClicks(scurta, "Cafea Z");
    NomenclatureForm* limbi = satelit(f, "BitBtn7", "TfrmArticol_lang");
    // Opening the window must have posted the article: the dataset is back in Browse and the next
    // query finds the new short name in the table.
    QCOMPARE(f.dsArticol->state(), db::Dataset::Browse);
    QCOMPARE(m_fx.column("select den_scurta from articol where articol = 'Cafea boabe Zarivo 1kg'"),
             QStringList{"Cafea Z"});
    QCOMPARE(coloana(limbi->dataset(), "articol_lang"), QStringList{"Zarivo coffee beans 1kg"});

    // the article form moves to another article: the shown satellite follows
    f.incarca(QStringLiteral("Laptop Nordica 15"));
    // The window was not reopened; its rows changed because the article form loaded another
    // article.
    QCOMPARE(coloana(limbi->dataset(), "articol_lang"), QStringList{"Nordica laptop 15"});
    // The article isn't set on the new row. The query below shows that the row belongs to the
    // article now loaded and not to the one the window was opened for.
    limbi->dataset()->append();
    limbi->dataset()->setValue("lang", "RO");
    limbi->dataset()->setValue("articol_lang", "Laptop 15 inch");
    limbi->dataset()->post();
    QCOMPARE(m_fx.column("select articol from articol_lang where lang = 'RO'"), QStringList{"Laptop Nordica 15"});
    limbi->close();
}

void TestSateliti::coduriEanAleUnuiSinguArticol()
{
    TfrmArticolForma& f = articol(QStringLiteral("Apa minerala Montebrun 0.5L"));
    NomenclatureForm* ean = satelit(f, "Button8", "TfrmArticolCodEAN");
    QCOMPARE(coloana(ean->dataset(), "cod_ean"), QStringList{"5940000000059"});
    ean->close();
    // Closing the window must also close its dataset, so that the next opening reads the codes of
    // the article loaded by then.
    QVERIFY(!ean->dataset()->isOpen());

    // The result isn't needed, because articol returns the same form that f already refers to.
    articol(QStringLiteral("Cafea boabe Zarivo 1kg"));
    ean = satelit(f, "Button8", "TfrmArticolCodEAN");
    QCOMPARE(coloana(ean->dataset(), "cod_ean"), QStringList{"5941234567899"});
    // Only the code is typed in; the article of the new row must come from the form, since the
    // query filters by it.
    ean->dataset()->append();
    ean->dataset()->setValue("cod_ean", "5941234567882");
    ean->dataset()->post();
    QCOMPARE(m_fx.column("select cod_ean from articol_cod_ean where articol = 'Cafea boabe Zarivo 1kg' order by 1"),
             (QStringList{"5941234567882", "5941234567899"}));
    ean->close();
}

// The lei price is kept as text because it is compared with text read from the table. The numbers
// are ties again: 0.125 goes to the even 0.12, 0.375 to 0.38, and 0.25 * 0.5 is also 0.125.
void TestSateliti::preturiLaFurnizor_data()
{
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<double>("curs");
    QTest::addColumn<double>("pret");
    QTest::addColumn<QString>("pretLei");
    QTest::newRow("Lei 0.125") << "Lei" << 1.0 << 0.125 << "0.12";
    QTest::newRow("Lei 0.375") << "Lei" << 1.0 << 0.375 << "0.38";
    QTest::newRow("EUR 0.25 at 0.5") << "EUR" << 0.5 << 0.25 << "0.12";
}

void TestSateliti::preturiLaFurnizor()
{
    QFETCH(QString, moneda);
    QFETCH(double, curs);
    QFETCH(double, pret);
    QFETCH(QString, pretLei);
    TfrmArticolForma& f = articol(QStringLiteral("Ceai d'Orient 50g"));
    // The window is modal, so its whole scenario runs inside the handler while satelitClick waits
    // below. Capturing by reference is fine because the locals outlive that call.
    cuFereastraModala("TfrmArticolPretLaFurn", [&](ui::Form* w) {
        auto* preturi = static_cast<NomenclatureForm*>(w);
        db::Dataset* ds = preturi->dataset();
        QCOMPARE(ds->recordCount(), 0);
        ds->append();
        // Checked right after append, before the test sets a value, so these five fields are what
        // the form fills in by itself.
        QCOMPARE(ds->field("articol").asString(), QStringLiteral("Ceai d'Orient 50g"));
        QCOMPARE(ds->field("emitent").asString(), QStringLiteral("YRK"));
        QCOMPARE(ds->field("data_pret").asDate(), QDate(2024, 3, 15));
        QCOMPARE(ds->field("moneda").asString(), QStringLiteral("Lei"));
        QCOMPARE(ds->field("curs").asDouble(), 1.0);
        ds->setValue("partener", "ALFA DISTRIBUTIE SRL");
        ds->setValue("moneda", moneda);
        ds->setValue("pret_la_furnizor", pret);
        ds->setValue("curs", curs);
        ds->post();
        // a change of the currency alone leaves the lei price
        ds->edit();
        // The EUR row is the telling one: as "Lei" the price would be 0.25 without the rate, so
        // finding 0.12 afterwards shows that the lei price was not computed again.
        ds->setValue("moneda", moneda == QLatin1String("Lei") ? "EUR" : "Lei");
        ds->post();
        w->close();
    });
    f.satelitClick("Button6");
    // The apostrophe is doubled only for SQL; the form received the name with a single one. Such a
    // name also shows that the form copes with a quote in its own queries.
    QCOMPARE(m_fx.column("select pret_la_furnizor_lei from partener_articol where articol = 'Ceai d''Orient 50g'"),
             QStringList{pretLei});
}

// The second supplier has a null default currency, and the "Lei" given to a new row must remain
// instead of being cleared.
void TestSateliti::furnizorulAduceMonedaLui_data()
{
    QTest::addColumn<QString>("furnizor");
    QTest::addColumn<QString>("moneda");
    QTest::newRow("with a default currency") << "BETA IMPORT SRL"
                                             << "EUR";
    QTest::newRow("without one: the row keeps its currency") << "FARA MONEDA SRL"
                                                             << "Lei";
}

void TestSateliti::furnizorulAduceMonedaLui()
{
    QFETCH(QString, furnizor);
    QFETCH(QString, moneda);
    // Both suppliers are prepared before the windows open, so that their lists already read these
    // values.
    m_fx.exec("update partener set moneda_default = 'EUR' where partener = 'BETA IMPORT SRL'");
    m_fx.exec("insert into partener (partener, moneda_default) values ('FARA MONEDA SRL', null)");
    TfrmArticolForma& f = articol(QStringLiteral("Ceai d'Orient 50g"));
    QString sursa;
    cuFereastraModala("TfrmArticolPretLaFurn", [&](ui::Form* w) {
        auto* preturi = static_cast<NomenclatureForm*>(w);
        preturi->dataset()->append();
        // Registered from inside the first handler, because the partner list opens on top of the
        // price window, when the cell button is pressed a few lines below.
        cuFereastraModala("TfrmPartener", [&](ui::Form* p) {
            auto* parteneri = static_cast<PartenerDeProba*>(p);
            // Copied while the list is still open and compared only after both windows have
            // closed.
            sursa = parteneri->sursa;
            QVERIFY(parteneri->dataset()->locate("partener", furnizor));
            parteneri->pressOk();
        });
        preturi->grid()->column(preturi->grid()->columnOfField("partener")).onEllipsis();
        preturi->dataset()->post();
        w->close();
    });
    f.satelitClick("Button6");
    QCOMPARE(sursa, QStringLiteral("furnizor"));
    // Checks the partner and the currency together, since both are written by the one choice in
    // the partner list.
    QCOMPARE(m_fx.column("select partener || '|' || moneda from partener_articol where articol = 'Ceai d''Orient 50g'"),
             QStringList{furnizor + '|' + moneda});
}

// ---------------------------------------------------------------------------
// nomenclatures

void TestSateliti::randuriInactive_data()
{
    // Three outcomes are possible for an inactive record: read and shown, read but hidden by the
    // grid, or left out by the query. The last two look alike on screen, so they are tested by
    // separate columns.
    QTest::addColumn<QString>("fereastra");
    QTest::addColumn<QString>("camp");
    QTest::addColumn<QString>("inactiv");
    QTest::addColumn<bool>("citit");  // loaded by the query
    QTest::addColumn<bool>("aratat"); // shown by the grid

    QTest::newRow("an inactive brand is listed") << "TfrmBrand"
                                                 << "brand"
                                                 << "Vechiul Brand" << true << true;
    QTest::newRow("an inactive unit is hidden") << "TfrmUm"
                                                << "um"
                                                << "BAX" << true << false;
    QTest::newRow("an inactive colour is hidden") << "TfrmCuloare"
                                                  << "cod_culoare"
                                                  << "C0C0C0" << true << false;
    QTest::newRow("an inactive 394 group is hidden") << "TfrmGr_articol_394"
                                                     << "cod_gr_articol_394"
                                                     << "99" << true << false;
    QTest::newRow("an inactive article group is not read") << "TfrmGrupa_articol"
                                                           << "grupa_articol"
                                                           << "DESFACUTE" << false << false;
    // The same group is used as in the row above: its own list doesn't read it, while the list of
    // parents reads it and hides it.
    QTest::newRow("an inactive group is a hidden parent") << "TfrmGrupa_articol_sup"
                                                          << "grupa_articol"
                                                          << "DESFACUTE" << true << false;
    QTest::newRow("an inactive activity is not read") << "TfrmActivitate"
                                                      << "activitate"
                                                      << "Productie" << false << false;
    QTest::newRow("an inactive customs position is hidden") << "TfrmTarif_Vamal"
                                                            << "poz_tarifara"
                                                            << "99999999" << true << false;
}

void TestSateliti::randuriInactive()
{
    QFETCH(QString, fereastra);
    QFETCH(QString, camp);
    QFETCH(QString, inactiv);
    QFETCH(bool, citit);
    QFETCH(bool, aratat);
    NomenclatureForm* f = nomenclatureForm(fereastra);
    QVERIFY(f);
    f->show();
    db::Dataset* ds = f->dataset();
    // The index is -1 when the query didn't load the record, which the next line turns into the
    // first of the two answers.
    const int rand = coloana(ds, camp.toLatin1().constData()).indexOf(inactiv);
    QCOMPARE(rand >= 0, citit);
    bool inGrila = false;
    // Walks the rows the grid shows and maps each one back to its dataset row. With hidden records
    // the two positions differ, so p can't be used on the dataset directly.
    for (int p = 0; p < f->grid()->recordCount(); ++p)
        inGrila = inGrila || ds->textAt(f->grid()->model()->datasetRowAt(p), ds->field(camp).index()) == inactiv;
    QCOMPARE(inGrila, aratat);
    f->close();
}

// The values 1, 2 and 10 show that the maximum is numeric: compared as text, "2" would be the
// highest and 3 would be proposed. With an empty table there is nothing to count from and the
// number stays null.
void TestSateliti::accizaNumerotata_data()
{
    QTest::addColumn<bool>("tabelaGoala");
    QTest::addColumn<QString>("propus");
    QTest::newRow("after 1, 2 and 10") << false << "11";
    QTest::newRow("empty table: left to the user") << true << "<null>";
}

void TestSateliti::accizaNumerotata()
{
    QFETCH(bool, tabelaGoala);
    QFETCH(QString, propus);
    // Emptied before the form opens, so that the form never sees the old numbers.
    if (tabelaGoala)
        m_fx.exec("delete from acciza");
    NomenclatureForm* f = nomenclatureForm("TfrmAcciza");
    f->show();
    f->dataset()->append();
    // The new row is the last one and is read before posting, so this is the proposal itself and
    // not a stored value.
    QCOMPARE(coloana(f->dataset(), "acciza_id").last(), propus);
    QCOMPARE(f->dataset()->field("discontinued").value(), QVariant(false));
    // Drops the proposed row, so that the form closes without a pending insert.
    f->dataset()->cancel();
    f->close();
}

// Two codes are each looked up in both CPV lists, and each may appear in only one of them. The
// rows that expect a code also make sure that a list isn't simply empty.
void TestSateliti::coduriDinBazaGenerala_data()
{
    QTest::addColumn<QString>("fereastra");
    QTest::addColumn<QString>("camp");
    QTest::addColumn<QString>("cod");
    QTest::addColumn<bool>("oferit");
    QTest::newRow("a CPV code of the general list") << "TfrmCodCPV"
                                                    << "cod_cpv"
                                                    << "15981000-8" << true;
    QTest::newRow("not among the acquisition codes") << "Tfrmcpv"
                                                     << "cod_cpv"
                                                     << "15981000-8" << false;
    QTest::newRow("an acquisition code") << "Tfrmcpv"
                                         << "cod_cpv"
                                         << "60100000-9" << true;
    QTest::newRow("not in the general list") << "TfrmCodCPV"
                                             << "cod_cpv"
                                             << "60100000-9" << false;
    QTest::newRow("an NC code") << "TfrmCodNC"
                                << "cod_nc"
                                << "0901 21 00" << true;
    QTest::newRow("a SAF-T tax") << "TfrmSaftTaxe"
                                 << "cod_imp"
                                 << "1203" << true;
}

void TestSateliti::coduriDinBazaGenerala()
{
    QFETCH(QString, fereastra);
    QFETCH(QString, camp);
    QFETCH(QString, cod);
    QFETCH(bool, oferit);
    NomenclatureForm* f = nomenclatureForm(fereastra);
    f->show();
    // Looks for the exact text, so the spaces and the check digit after the dash must match as
    // well.
    QCOMPARE(coloana(f->dataset(), camp.toLatin1().constData()).contains(cod), oferit);
    f->close();
}

void TestSateliti::valorileTaxeiVerzi()
{
    // A tax class without values, needed to show that the second list becomes empty when this
    // class is selected.
    m_fx.exec("insert into taxa_verde (taxa_verde, den_taxa_verde) values ('TV_NOU', 'Clasa noua')");
    NomenclatureForm* f = nomenclatureForm("TfrmTaxa_verde");
    f->show();
    // The values live in a second dataset owned by the form and found by its object name; the null
    // check keeps the test from using a missing one.
    auto* valori = f->findChild<db::Dataset*>("dsTaxa_verde_val");
    QVERIFY(valori);
    // Only the main row is moved; the values are expected to follow it without a call from the
    // test.
    QVERIFY(f->dataset()->locate("taxa_verde", "TV_EEE"));
    QCOMPARE(coloana(valori, "val_taxa_verde"), (QStringList{"2.5", "3"}));
    QVERIFY(f->dataset()->locate("taxa_verde", "TV_NOU"));
    QCOMPARE(valori->recordCount(), 0);
    // The tax class isn't set on the new value. It has to come from the selected main row, TV_NOU.
    valori->append();
    valori->setValue("data_aplicare", QDate(2025, 1, 1));
    valori->setValue("val_taxa_verde", 1.5);
    valori->post();
    // The date alone is the filter, so the value 3 that TV_EEE has for the same day comes back
    // too. It shows that the new row went to its own class and left the other one untouched.
    QCOMPARE(m_fx.column("select taxa_verde || '|' || val_taxa_verde from taxa_verde_val where data_aplicare = "
                         "date '2025-01-01' order by 1"),
             (QStringList{"TV_EEE|3", "TV_NOU|1.5"}));
    f->close();
}

void TestSateliti::mostraCulorii()
{
    NomenclatureForm* f = nomenclatureForm("TfrmCuloare");
    f->show();
    // The panel that displays the colour of the current row, read through its palette.
    auto* mostra = f->findChild<QFrame*>("Panel1");
    QVERIFY(f->dataset()->locate("cod_culoare", "FF0000"));
    // The code is read as red, green and blue pairs: FF0000 must give (255, 0, 0). In the reverse
    // order it would come out blue, which the green row below couldn't reveal.
    QCOMPARE(mostra->palette().color(QPalette::Window), QColor(255, 0, 0));
    // The second move shows that the panel follows the current row and isn't set just once on
    // opening.
    QVERIFY(f->dataset()->locate("cod_culoare", "00FF00"));
    QCOMPARE(mostra->palette().color(QPalette::Window), QColor(0, 255, 0));
    f->close();
}

YRK_TEST_MAIN(TestSateliti)
#include "tst_sateliti.moc"
