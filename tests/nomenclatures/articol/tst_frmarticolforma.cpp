// The article form: a new article, the price rules as the user leaves the
// price boxes, "&Calcul", the copy, the bar code, the labels, the picture,
// the catalogue import, the lookups and the close guard.

#include "articolfixture.h"
#include "core/frmalegetipizat.h"
#include "core/globals.h"
#include "nomenclatures/articol/frmarticolforma.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/report/recordingreportrunner.h"
#include "platform/soap/fakesoaptransport.h"
#include "support/testmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures::articol;
using yrk::test::cuFereastraModala;

namespace {

// The check digit of the first 12 digits of an EAN-13 code.
int cifraControl(const QString& cod)
{
    // The digits are weighted 1, 3, 1, 3... from the left. For 200000000002 the sum is 2 x 1 + 2 x
    // 3 = 8 and the check digit 10 - 8 = 2. The code must have at least 12 characters, as they are
    // read without a length check.
    int suma = 0;
    for (int i = 0; i < 12; ++i)
        suma += cod.at(i).digitValue() * (i % 2 ? 3 : 1);
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return (10 - suma % 10) % 10;
}

} // namespace

// Works the article form the way a user does and checks the row, the dialogs, the printed reports
// and the saved data. forma loads an article for editing, tasteaza types into a box and leaves it,
// which triggers the price rules, and salveaza or anuleaza ends the edit. frmArticolForma() hands
// out one shared form, so a second call to forma changes what earlier references show. Database
// checks go through the fixture's own connection and therefore see a change only after it is
// saved.
class TestFrmArticolForma : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void articolNouPrimesteValorileImplicite();
    void salvareaStampilaEmitentulSiGolesteCodulDeBareDinSpatii();

    void regulaLaParasireaCasetei_data();
    void regulaLaParasireaCasetei();
    void parasireaCaseteiFaraEditareNuSchimbaNimic();
    void rotunjireInAfaraIntervaluluiEsteRefuzata();
    void calculDinPretulDeIntrare_data();
    void calculDinPretulDeIntrare();

    void copiereArticol_data();
    void copiereArticol();

    void codDeBareGenerat_data();
    void codDeBareGenerat();
    void douaCoduriGenerateInainteDeSalvareNuSeRepeta();

    void eticheteLocale_data();
    void eticheteLocale();
    void etichetaRaftPoartaPretulSiUm();
    void numarDeExemplareInvalidNuTipareste();
    void etichetaPrinServiciu_data();
    void etichetaPrinServiciu();

    void imagineaArticolului();
    void preluareDinCatalog_data();
    void preluareDinCatalog();
    void cautareUmCopiazaDoarLaOk_data();
    void cautareUmCopiazaDoarLaOk();
    void culoareaPanoului_data();
    void culoareaPanoului();
    void drepturilePePoliticaDePret();
    void inchidereaCuRandNesalvatEsteRefuzata();

private:
    TfrmArticolForma& forma(const QString& articol);
    void tasteaza(TfrmArticolForma& f, const QString& camp, const QString& text);

    test::ArticolFixture m_fx;
    // While it exists, report requests are recorded instead of printed, so the tests can look at
    // the layout and the label rows.
    std::unique_ptr<report::InstallRecordingReportRunner> m_rapoarte;
};

void TestFrmArticolForma::init()
{
    m_fx.init();
    m_rapoarte = std::make_unique<report::InstallRecordingReportRunner>();
}

void TestFrmArticolForma::cleanup()
{
    // Taken down in the reverse order of init, before the fixture that was set up first.
    m_rapoarte.reset();
    m_fx.cleanup();
}

// An empty name loads the form with no row, ready for adauga. Loading happens on every call, so
// database changes made just before it are seen.
TfrmArticolForma& TestFrmArticolForma::forma(const QString& articol)
{
    TfrmArticolForma& f = frmArticolForma();
    f.incarca(articol, TfrmArticolForma::Acces::Modificare);
    return f;
}

// Simulates keystrokes instead of setting the text, so the box reacts as it does to a real edit. A
// column that has no line edit fails with its name in the message.
void TestFrmArticolForma::tasteaza(TfrmArticolForma& f, const QString& camp, const QString& text)
{
    auto* e = qobject_cast<QLineEdit*>(f.controlCamp(camp));
    QVERIFY2(e, qPrintable(camp));
    e->selectAll();
    // With the whole text selected, one Backspace empties the box, so typing an empty text just
    // clears it.
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
    // The form is usually not shown here, so no focus change would arrive by itself. Leaving the
    // box is signalled by hand, and that is what runs the rules.
    f.legatura().leave(e);
}

// ---------------------------------------------------------------------------

void TestFrmArticolForma::articolNouPrimesteValorileImplicite()
{
    TfrmArticolForma& f = forma(QString());
    QVERIFY(f.dsArticol->isEmpty());
    f.adauga();
    const db::Dataset& ds = *f.dsArticol;
    QCOMPARE(ds.state(), db::Dataset::Insert);
    // The column name is passed as the failure message, since one check covers the whole list.
    for (const char* camp :
         {"da_nu_stocabil", "da_nu_listare_catalog", "da_nu_serial_no", "apare_furn", "apare_client"})
        QVERIFY2(ds.field(QLatin1String(camp)).asBool(), camp);
    // Compared as a variant so that NULL does not pass: a new article must hold an explicit false
    // here.
    QCOMPARE(ds.field("discontinued").value(), QVariant(false));
    // The clock is a fixed double, so the insertion time can be compared exactly.
    QCOMPARE(ds.field("data_ins").asDateTime(), m_fx.clock().now());
    QCOMPARE(ds.field("emitent").asString(), QStringLiteral("YRK"));
    // These have no default. Both NULL and a value that reads as false are accepted.
    for (const char* camp : {"moneda", "curs_de_schimb", "rotunjire_lei", "rotunjire_mon", "da_nu_produs_finit"})
        QVERIFY2(ds.field(QLatin1String(camp)).isNull() || !ds.field(QLatin1String(camp)).asBool(), camp);
}

// Saves a new article whose bar code holds only spaces and which was started by one issuer and
// saved by another. The code must end up NULL and the issuer must be the one at the time of
// saving.
void TestFrmArticolForma::salvareaStampilaEmitentulSiGolesteCodulDeBareDinSpatii()
{
    TfrmArticolForma& f = forma(QString());
    f.adauga();
    tasteaza(f, "articol", "Articol de proba");
    tasteaza(f, "um", "BUC");
    tasteaza(f, "proc_tva", "21");
    tasteaza(f, "cod_bare", "   ");
    // Changed after adauga, which had already put YRK into the row. Finding OPERATOR2 afterwards
    // proves that saving stamps the issuer again.
    core::gEmitent = QStringLiteral("OPERATOR2");
    f.salveaza();
    QCOMPARE(f.dsArticol->state(), db::Dataset::Browse);
    // In SQL, || gives NULL as soon as one side is NULL, so the empty bar code has to be replaced
    // by a visible text.
    QCOMPARE(m_fx.column("select coalesce(cod_bare, '<null>') || '|' || emitent from articol where articol = "
                         "'Articol de proba'"),
             QStringList{"<null>|OPERATOR2"});
}

// ---------------------------------------------------------------------------
// prices

void TestFrmArticolForma::regulaLaParasireaCasetei_data()
{
    // Each row prepares the article with an SQL column list, types one value into one box and
    // names the columns to read afterwards. The expected numbers show how the rules differ from
    // box to box.
    QTest::addColumn<QString>("seteaza"); // columns of the row before editing
    QTest::addColumn<QString>("caseta");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("verifica"); // the columns afterwards
    QTest::addColumn<QString>("asteptat");

    // The markup is taken off the sale price: 12.5 x (1 - 0.25) = 9.375, saved as 9.38. Dividing
    // by 1.25 would have given 10. The price date moves to the day of the fixed clock.
    QTest::newRow("lei sale price: markup off the sale price")
        << "proc_adaos = 25, pret_fara_adaos_lei = null"
        << "pret_vanz_lei"
        << "12.50"
        << "pret_fara_adaos_lei || '|' || pret_vanz_lei || '|' || data_pret"
        << "9.38|12.5|2024-03-15";
    // 10.4 x 1.10 = 11.44, and an empty rounding in this box means whole units, so 11. The lei
    // sale price keeps its 10.
    QTest::newRow("currency base price, empty rounding: whole units")
        << "proc_adaos = 10, rotunjire_mon = null, pret_vanz_mon = null, pret_vanz_lei = 10"
        << "pret_fara_adaos_mon"
        << "10.4"
        << "pret_vanz_mon || '|' || pret_vanz_lei"
        << "11|10";
    // The same numbers entered from the markup box keep two decimals, 11.44. Without a rate the
    // currency price is taken over into lei one to one.
    QTest::newRow("markup on the same row: two decimals, lei from currency")
        << "pret_fara_adaos_mon = 10.4, rotunjire_mon = null, pret_fara_adaos_lei = null, curs_de_schimb = null"
        << "proc_adaos"
        << "10"
        << "pret_vanz_mon || '|' || pret_vanz_lei || '|' || data_pret"
        << "11.44|11.44|2024-03-15";
    // The comma is accepted as the decimal separator: 10 x 4.97 = 49.7.
    QTest::newRow("rate: lei price from the currency price") << "pret_vanz_mon = 10, proc_adaos = 5"
                                                             << "curs_de_schimb"
                                                             << "4,97"
                                                             << "pret_vanz_lei || '|' || curs_de_schimb"
                                                             << "49.7|4.97";
    // 12 x (1 - 0.20) = 9.6. A rate of 0 counts as 1, so the lei price becomes 12 and not 0.
    QTest::newRow("currency sale price, rate 0 converts at 1") << "proc_adaos = 20, curs_de_schimb = 0"
                                                               << "pret_vanz_mon"
                                                               << "12"
                                                               << "pret_fara_adaos_mon || '|' || pret_vanz_lei"
                                                               << "9.6|12";
}

void TestFrmArticolForma::regulaLaParasireaCasetei()
{
    QFETCH(QString, seteaza);
    QFETCH(QString, caseta);
    QFETCH(QString, text);
    QFETCH(QString, verifica);
    QFETCH(QString, asteptat);

    // The old price date makes a change visible. The update has to run before the form loads the
    // article, or the form would work on the earlier values.
    m_fx.exec(QStringLiteral("update articol set data_pret = date '2020-01-01', ") + seteaza
              + QStringLiteral(" where articol = 'Mouse Nordica fara fir'"));
    TfrmArticolForma& f = forma(QStringLiteral("Mouse Nordica fara fir"));
    tasteaza(f, caseta, text);
    // Until this point the new prices exist only in the form's row, and the query below would
    // still read the old ones.
    f.salveaza();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(m_fx.column(QStringLiteral("select ") + verifica
                         + QStringLiteral(" from articol where articol = 'Mouse Nordica fara fir'")),
             QStringList{asteptat});
}

// Leaving a box must recompute only after typing. Without that condition, tabbing through the form
// would start an edit and could change saved prices.
void TestFrmArticolForma::parasireaCaseteiFaraEditareNuSchimbaNimic()
{
    TfrmArticolForma& f = forma(QStringLiteral("Cafea boabe Zarivo 1kg"));
    for (const char* camp : {"proc_adaos", "pret_vanz_lei", "pret_vanz_mon", "curs_de_schimb", "rotunjire_lei"})
        f.legatura().leave(f.controlCamp(QLatin1String(camp)));
    QCOMPARE(f.dsArticol->state(), db::Dataset::Browse);
    QCOMPARE(f.dsArticol->field("pret_vanz_lei").asDouble(), 75.0);
    QCOMPARE(f.dsArticol->field("pret_fara_adaos_lei").asDouble(), 60.0);
}

// A rounding of 21 is refused with a message, and the sale price must not be recomputed with it.
void TestFrmArticolForma::rotunjireInAfaraIntervaluluiEsteRefuzata()
{
    TfrmArticolForma& f = forma(QStringLiteral("Cafea boabe Zarivo 1kg"));
    tasteaza(f, "rotunjire_lei", "21");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Invalid argument"});
    QCOMPARE(f.dsArticol->field("pret_vanz_lei").asDouble(), 75.0);
}

// Covers "&Calcul" for an article priced in lei and for one priced in a currency. The expected
// text lists both roundings, the entry price in lei, both sale prices and the price date.
void TestFrmArticolForma::calculDinPretulDeIntrare_data()
{
    QTest::addColumn<QString>("seteaza");
    QTest::addColumn<QString>("asteptat"); // rl|rm|pi_l|pv_m|pv_l|data_pret

    // 10 x 1.25 = 12.5. Unlike the whole units used when the currency base price is left, empty
    // roundings are filled in with 2 here. The currency sale price stays NULL.
    QTest::newRow("lei article, empty digits")
        << "pret_intrare_mon = null, pret_intrare_lei = 10, proc_adaos = 25, rotunjire_lei = null, "
           "rotunjire_mon = null, moneda = 'Lei', curs_de_schimb = null, pret_vanz_mon = null"
        << "2|2|10|<null>|12.5|2024-03-15";
    // The entry price becomes 10 x 4.9 = 49 lei and the currency sale price 10 x 1.20 = 12. The
    // lei sale price keeps the 7 set beforehand, not 12 x 4.9.
    QTest::newRow("currency article: lei sale price untouched")
        << "pret_intrare_mon = 10, proc_adaos = 20, curs_de_schimb = 4.9, rotunjire_lei = 2, rotunjire_mon = 2, "
           "pret_vanz_lei = 7"
        << "2|2|49|12|7|2024-03-15";
}

void TestFrmArticolForma::calculDinPretulDeIntrare()
{
    QFETCH(QString, seteaza);
    QFETCH(QString, asteptat);
    m_fx.exec(QStringLiteral("update articol set ") + seteaza + QStringLiteral(" where articol = 'Laptop Nordica 15'"));
    TfrmArticolForma& f = forma(QStringLiteral("Laptop Nordica 15"));
    f.Button3Click();
    // The calculation only fills in the row and leaves it in edit; saving is a separate step.
    QCOMPARE(f.dsArticol->state(), db::Dataset::Edit);
    f.salveaza();
    // concat_ws skips NULLs, which would shift the remaining values, so the column that may be
    // empty is given a text.
    QCOMPARE(m_fx.column("select concat_ws('|', rotunjire_lei, rotunjire_mon, pret_intrare_lei, "
                         "coalesce(pret_vanz_mon::text, '<null>'), pret_vanz_lei, data_pret) "
                         "from articol where articol = 'Laptop Nordica 15'"),
             QStringList{asteptat});
}

// ---------------------------------------------------------------------------
// copy

void TestFrmArticolForma::copiereArticol_data()
{
    QTest::addColumn<QString>("numeNou"); // empty: the name is not changed
    QTest::addColumn<bool>("salveaza");   // false: cancelled
    QTest::addColumn<QString>("eroare");
    QTest::addColumn<int>("detaliiNoi"); // animal-details rows of the new name

    QTest::newRow("renamed and posted") << "Vitel Holstein 0002" << true << "" << 1;
    QTest::newRow("cancelled") << "Vitel Holstein 0002" << false << "" << 0;
    // The copy keeps the source's name until the user changes it, so saving it unchanged runs into
    // the unique constraint on the article.
    QTest::newRow("posted under the same name")
        << "" << true << "duplicate key value violates unique constraint \"articol_pk\"" << 0;
}

// A copy starts as an unsaved new row, and its animal details are added only once that row is
// saved, under the name it has by then. The test also checks that a cancelled or refused copy
// leaves nothing behind that a later save could pick up.
void TestFrmArticolForma::copiereArticol()
{
    QFETCH(QString, numeNou);
    QFETCH(bool, salveaza);
    QFETCH(QString, eroare);
    QFETCH(int, detaliiNoi);

    // Set before copying so that the insertion time of the copy differs from the clock's usual one
    // and can be recognised in the saved row.
    m_fx.clock().setNow(QDateTime(QDate(2024, 3, 15), QTime(11, 45)));
    TfrmArticolForma& f = forma(QStringLiteral("Vitel Holstein 0001"));
    f.BitBtn2Click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Articol copiat! Schimbati denumirea!"});
    QCOMPARE(f.dsArticol->state(), db::Dataset::Insert);
    QCOMPARE(f.dsArticol->field("pret_vanz_lei").asDouble(), 2750.0);
    // The article code is not carried over, while the sale price above is.
    QVERIFY(f.dsArticol->field("cod_art").isNull());
    m_fx.dialogs().clear();

    if (!numeNou.isEmpty())
        tasteaza(f, "articol", numeNou);
    if (!salveaza) {
        f.anuleaza();
    } else if (eroare.isEmpty()) {
        f.salveaza();
    } else {
        // The failure must come from the database as an exception. The QFAIL is reached only if
        // the save goes through.
        try {
            f.salveaza();
            QFAIL("a copy under the source's name was saved");
        } catch (const db::DbError& e) {
            QCOMPARE(e.message(), eroare);
        }
        // A refused save keeps the new row open, so it has to be cancelled before another article
        // is loaded.
        QCOMPARE(f.dsArticol->state(), db::Dataset::Insert);
        f.anuleaza();
    }

    // a later post of another article never receives the completion
    TfrmArticolForma& alta = forma(QStringLiteral("Cafea boabe Zarivo 1kg"));
    tasteaza(alta, "den_scurta", "Cafea 1kg");
    alta.salveaza();

    QCOMPARE(m_fx.scalar("select count(*) from articol_detalii_animale where articol = 'Vitel Holstein 0002'").toInt(),
             detaliiNoi);
    // The source has one details row. Counting the whole table also catches a row written under a
    // name other than the expected one.
    QCOMPARE(m_fx.scalar("select count(*) from articol_detalii_animale").toInt(), 1 + detaliiNoi);
    if (detaliiNoi) {
        // The copy must get an identifier of its own, the issue time from the clock and no article
        // code, but keep the group and the price.
        QCOMPARE(m_fx.column("select concat_ws('|', coalesce(cod_art, '<null>'), emitent, data_ins, grupa_articol, "
                             "pret_vanz_lei, (articol_id <> (select articol_id from articol where articol = "
                             "'Vitel Holstein 0001'))) from articol where articol = 'Vitel Holstein 0002'"),
                 QStringList{"<null>|YRK|2024-03-15 11:45:00|ANIMALE|2750|t"});
        QCOMPARE(m_fx.column("select concat_ws('|', sex, categorie, magazie_sursa, data_nastere, "
                             "coalesce(data_iesire::text, '<null>'), informatii_generale) "
                             "from articol_detalii_animale where articol = 'Vitel Holstein 0002'"),
                 QStringList{"M|Vitei|M01|2025-01-20|<null>|Vaccinat"});
    }
}

// ---------------------------------------------------------------------------
// bar codes

void TestFrmArticolForma::codDeBareGenerat_data()
{
    // A dash leaves the article's bar code as the demo data has it; any other text is written over
    // it before the form loads.
    QTest::addColumn<QString>("articol");
    QTest::addColumn<QString>("codInainte"); // "-": as the demo has it
    QTest::addColumn<QString>("codDupa");
    QTest::addColumn<QString>("mesaj");

    // The first 12 digits are 200000000002 and the last 2 is their check digit.
    QTest::newRow("no code: the next code of the company's range") << "Transport marfa intern"
                                                                   << "-"
                                                                   << "2000000000022"
                                                                   << "";
    QTest::newRow("blanks only count as no code") << "Transport marfa intern"
                                                  << "   "
                                                  << "2000000000022"
                                                  << "";
    // An existing code is kept and the user is told, since replacing it would make printed labels
    // useless.
    QTest::newRow("a code already") << "Laptop Nordica 15"
                                    << "-"
                                    << "4006381333931"
                                    << "Exista deja un cod de bare pentru acest articol!";
}

// A generated code goes only into the row being edited. It must be 13 digits long, with a check
// digit recomputed here independently, and it reaches the database with the save.
void TestFrmArticolForma::codDeBareGenerat()
{
    QFETCH(QString, articol);
    QFETCH(QString, codInainte);
    QFETCH(QString, codDupa);
    QFETCH(QString, mesaj);

    if (codInainte != QLatin1String("-"))
        m_fx.exec("update articol set cod_bare = :c where articol = :a",
                  db::Params().set("c", codInainte).set("a", articol));
    TfrmArticolForma& f = forma(articol);
    f.Button1Click();
    QCOMPARE(m_fx.dialogs().messages(), mesaj.isEmpty() ? QStringList() : QStringList{mesaj});
    const QString cod = f.dsArticol->field("cod_bare").asString();
    QCOMPARE(cod, codDupa);
    if (mesaj.isEmpty()) {
        QCOMPARE(f.dsArticol->state(), db::Dataset::Edit);
        QCOMPARE(cod.length(), 13);
        QCOMPARE(cod.at(12).digitValue(), cifraControl(cod));
        f.salveaza();
        QCOMPARE(m_fx.column("select cod_bare from articol where articol = :a", db::Params().set("a", articol)),
                 QStringList{codDupa});
    }
}

// A number is used up when it is handed out, not when it is saved. After the cancelled
// 2000000000022 the next article gets 2000000000039, so the range may have gaps but does not hand
// out that code twice.
void TestFrmArticolForma::douaCoduriGenerateInainteDeSalvareNuSeRepeta()
{
    TfrmArticolForma& f = forma(QStringLiteral("Transport marfa intern"));
    f.Button1Click();
    f.anuleaza(); // the code handed out is not saved
    TfrmArticolForma& g = forma(QStringLiteral("Consultanta fiscala"));
    g.Button1Click();
    QCOMPARE(g.dsArticol->field("cod_bare").asString(), QStringLiteral("2000000000039"));
}

// ---------------------------------------------------------------------------
// labels

void TestFrmArticolForma::eticheteLocale_data()
{
    // With no template the standard layout is used, a single one is taken without asking, and two
    // make the user choose. Cancelling that choice prints nothing.
    QTest::addColumn<QStringList>("sabloane"); // raport of each active COD_B template
    QTest::addColumn<QString>("alesInLista");  // picked in the template chooser; empty: cancelled
    QTest::addColumn<QString>("raport");       // empty: nothing printed

    QTest::newRow("no template: Cod_Bare") << QStringList() << ""
                                           << "Cod_Bare";
    QTest::newRow("one template Cod_Bare") << QStringList{"Cod_Bare"} << ""
                                           << "Cod_Bare";
    QTest::newRow("one template of its own") << QStringList{"CodMic"} << ""
                                             << "CodMic";
    QTest::newRow("two templates, one picked") << QStringList{"CodMic", "CodMare"} << "CodMare"
                                               << "CodMare";
    QTest::newRow("two templates, chooser cancelled") << QStringList{"CodMic", "CodMare"} << ""
                                                      << "";
}

// Follows one label printing from the choice of template, through the question for the number of
// copies, to the recorded report request.
void TestFrmArticolForma::eticheteLocale()
{
    QFETCH(QStringList, sabloane);
    QFETCH(QString, alesInLista);
    QFETCH(QString, raport);
    // One bound value fills both the layout and its display name, so the chooser can be searched
    // by layout.
    for (const QString& s : sabloane)
        m_fx.exec("insert into raport_tipizate (tipizat, raport, den_raport) values ('COD_B', :r, :r)",
                  db::Params().set("r", s));
    // an inactive and a currency template never count
    m_fx.exec("insert into raport_tipizate (tipizat, raport, den_raport, discontinued) values "
              "('COD_B', 'Vechi', 'Vechi', true)");
    m_fx.exec("insert into raport_tipizate (tipizat, raport, den_raport, da_nu_valuta) values "
              "('COD_B', 'Valuta', 'Valuta', true)");

    TfrmArticolForma& f = forma(QStringLiteral("Apa minerala Montebrun 0.5L"));
    // The action is registered only when two templates exist: with fewer the chooser does not
    // open, and the helper fails the test when its window never appears.
    if (sabloane.size() > 1)
        cuFereastraModala("TfrmAlegeTipizat", [alesInLista](ui::Form* w) {
            auto* lista = static_cast<core::TfrmAlegeTipizat*>(w);
            QCOMPARE(lista->dsTipizat->recordCount(), 2);
            // Returning leaves the chooser open, and cuFereastraModala then closes it, which
            // counts as cancelling.
            if (alesInLista.isEmpty())
                return; // closed without Ok
            QVERIFY(lista->dsTipizat->locate("raport", alesInLista));
            lista->okButton()->click();
        });
    if (!raport.isEmpty())
        m_fx.dialogs().answerInput(QStringLiteral("3"));
    f.ImagePrintFCClick();
    // Cancelling the chooser must end everything: nothing is printed and the number of copies is
    // not even asked for.
    if (raport.isEmpty()) {
        QCOMPARE(m_rapoarte->runner().count(), 0);
        QCOMPARE(m_fx.dialogs().calls().size(), 0);
        return;
    }
    QCOMPARE(m_fx.dialogs().calls().size(), 1);
    QCOMPARE(m_fx.dialogs().calls().at(0).title, QStringLiteral("Listare Cod Bare"));
    QCOMPARE(m_fx.dialogs().calls().at(0).text, QStringLiteral("Numar Exemplare ?"));
    QCOMPARE(m_rapoarte->runner().count(), 1);
    const report::ReportRequest& r = m_rapoarte->runner().lastRequest();
    QCOMPARE(r.project, QStringLiteral("rpt_yrk\\Rv_Retail.rav"));
    QCOMPARE(r.layout, raport);
    const report::ReportData* etichete = r.connection("RvdsCod_Bare");
    QVERIFY(etichete);
    // Three copies are three data rows, numbered from 1, not one row with a quantity.
    QCOMPARE(etichete->rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(etichete->value(i, "id").toInt(), i + 1);
        QCOMPARE(etichete->value(i, "articol").toString(), QStringLiteral("Apa minerala Montebrun 0.5L"));
        QCOMPARE(etichete->value(i, "cod_bare").toString(), QStringLiteral("5940000000028"));
        // the price with the article's rate of today (the reduced 11 %)
        QCOMPARE(etichete->value(i, "pret_cu_tva").toDouble(), 2.4 * 1.11);
        // This label carries only the price with VAT. The price without it and the unit are filled
        // in for the shelf label alone.
        QVERIFY(etichete->value(i, "pret").isNull());
        QVERIFY(etichete->value(i, "um").isNull());
    }
}

// The shelf label differs from the bar code label in its data and in its question, which asks for
// pairs. Here cancelling the question still prints one.
void TestFrmArticolForma::etichetaRaftPoartaPretulSiUm()
{
    // Rendering is switched on so that the finished text can be searched for the article name,
    // besides the data handed over.
    m_rapoarte->runner().setRendering(true); // the label project has the layout
    TfrmArticolForma& f = forma(QStringLiteral("Apa minerala Montebrun 0.5L"));
    m_fx.dialogs().answerInput(std::nullopt); // cancelled: one pair
    f.Image1Click();
    QCOMPARE(m_fx.dialogs().calls().at(0).text, QStringLiteral("Numar Perechi ?"));
    QCOMPARE(m_rapoarte->runner().count(), 1);
    QCOMPARE(m_rapoarte->runner().lastRequest().layout, QStringLiteral("Eticheta"));
    const report::ReportData* etichete = m_rapoarte->runner().lastRequest().connection("RvdsCod_Bare");
    QCOMPARE(etichete->rowCount(), 1);
    QCOMPARE(etichete->value(0, "pret").toDouble(), 2.4);
    QCOMPARE(etichete->value(0, "um").toString(), QStringLiteral("BUC"));
    QVERIFY(m_rapoarte->runner().runs().last().text.contains(QStringLiteral("Apa minerala Montebrun 0.5L")));

    // a row without a VAT rate has no price with VAT
    f.adauga();
    tasteaza(f, "pret_vanz_lei", "10");
    // Builds the label rows directly from the unsaved row, without a print run. With no VAT rate
    // the price with VAT stays absent instead of falling back to the plain 10.
    const auto randuri = randuriEtichete(*f.dsArticol, 2, true);
    QCOMPARE(randuri.size(), size_t(2));
    QVERIFY(!randuri[0].pretCuTva);
    QCOMPARE(*randuri[1].pret, 10.0);
}

// Text that is not a whole number is reported and stops the printing; it does not fall back to one
// copy as cancelling the shelf label does.
void TestFrmArticolForma::numarDeExemplareInvalidNuTipareste()
{
    TfrmArticolForma& f = forma(QStringLiteral("Apa minerala Montebrun 0.5L"));
    m_fx.dialogs().answerInput(QStringLiteral("doi"));
    f.ImagePrintFCClick();
    QCOMPARE(m_fx.dialogs().lastMessage(), QStringLiteral("'doi' nu este un numar intreg valid"));
    QCOMPARE(m_rapoarte->runner().count(), 0);
}

void TestFrmArticolForma::etichetaPrinServiciu_data()
{
    // Exactly one active template is required. None and two are refused with the same message.
    QTest::addColumn<int>("sabloane");
    QTest::addColumn<QString>("eroare");
    QTest::newRow("exactly one template") << 1 << "";
    QTest::newRow("none") << 0
                          << "In tabela raport_tipizate trebuie sa aveti un singur raport activ cu numele EtichetaArt";
    QTest::newRow("two") << 2
                         << "In tabela raport_tipizate trebuie sa aveti un singur raport activ cu numele EtichetaArt";
}

// Prints through the report service with a fake transport: the template is checked first, then one
// request is sent and the returned document is opened through the shell.
void TestFrmArticolForma::etichetaPrinServiciu()
{
    QFETCH(int, sabloane);
    QFETCH(QString, eroare);
    // The display name is the counter, so that two otherwise equal templates can be told apart.
    for (int i = 0; i < sabloane; ++i)
        m_fx.exec("insert into raport_tipizate (tipizat, raport, den_raport, r_java_service, da_nu_r_java_service) "
                  "values ('EtichetaArt', 'Eticheta', :d, 'eticheta_articol', true)",
                  db::Params().set("d", QString::number(i)));
    core::gServerRapoarte = QStringLiteral("rapoarte.test");
    core::gProtocolRapoarte = QStringLiteral("http");
    auto serviciu = std::make_shared<soap::FakeSoapTransport>();
    // Kept so that the transport can be put back; it is installed globally and would otherwise
    // stay in place for later tests.
    const auto anterior = soap::installedTransport();
    soap::setTransport(serviciu);
    // The answer is queued before the click, because the request is sent and answered within it.
    serviciu->answer(
        R"(<?xml version="1.0" ?><S:Envelope xmlns:S="http://schemas.xmlsoap.org/soap/envelope/"><S:Body>)"
        R"(<ns2:printRaportDoiParamResponse xmlns:ns2="http://yrkWebReport/"><return>JVBERi0xLjQ=</return>)"
        R"(</ns2:printRaportDoiParamResponse></S:Body></S:Envelope>)");
    TfrmArticolForma& f = forma(QStringLiteral("Ceai d'Orient 50g"));
    // Only the user error is caught. Any other exception escapes and fails the test.
    QString mesaj;
    try {
        f.cxButton2Click();
    } catch (const db::UserError& e) {
        mesaj = e.message();
    }
    // Restored before the first comparison, since a failing QCOMPARE leaves the function at once
    // and would skip it.
    soap::setTransport(anterior);
    QCOMPARE(mesaj, eroare);
    if (!eroare.isEmpty()) {
        // The template is checked before anything is sent, so a refused print makes no request.
        QCOMPARE(serviciu->requests().size(), 0);
        return;
    }
    QCOMPARE(serviciu->requests().size(), 1);
    const QByteArray cerere = serviciu->lastRequest().envelope;
    // The condition travels as SQL text, so the apostrophe in the article name has to arrive
    // doubled.
    QVERIFY2(cerere.contains("<pTitluRaport>eticheta_articol</pTitluRaport>"
                             "<pWhere> where articol = 'Ceai d''Orient 50g' </pWhere>"),
             cerere.constData());
    QVERIFY(cerere.contains("<reportName>eticheta_articol</reportName>"));
    // The document is handed to the shell once. The double records the call, so no viewer opens
    // during the test.
    QCOMPARE(m_fx.shell().calls().size(), 1);
    QCOMPARE(m_fx.shell().calls().at(0).verb, QStringLiteral("Open"));
    QVERIFY(m_fx.shell().calls().at(0).file.endsWith(QStringLiteral("eticheta_articol.pdf")));
}

// ---------------------------------------------------------------------------

void TestFrmArticolForma::imagineaArticolului()
{
    TfrmArticolForma& f = forma(QStringLiteral("Cafea boabe Zarivo 1kg"));
    f.Button4Click();
    QVERIFY(!f.pnlImage->isHidden());
    QVERIFY(!f.dspImage->pixmap().isNull());
    QCOMPARE(f.dspImage->pixmap().size(), QSize(48, 48));

    TfrmArticolForma& g = forma(QStringLiteral("Apa minerala Montebrun 0.5L")); // no picture
    // f and g are the same form, so the picture of the first article may still be in the label.
    // Clearing it shows that the click itself adds nothing for an article without a picture.
    g.dspImage->clear();
    g.Button4Click();
    QVERIFY(g.dspImage->pixmap().isNull());
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
}

void TestFrmArticolForma::preluareDinCatalog_data()
{
    QTest::addColumn<QString>("codArt");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("mesaje");
    QTest::addColumn<QStringList>("articole"); // articles with the catalogue code afterwards

    // Each expected article reads name, unit and entry price. Taking over the 500g pack adds it
    // and leaves the 1kg one as it was.
    QTest::newRow("Ok on a row") << "ZR-500" << true << QStringList{"Articolul a fost preluat cu succes!"}
                                 << QStringList{"Cafea boabe Zarivo 1kg|KG|60", "Cafea boabe Zarivo 500g|BUC|30.4"};
    QTest::newRow("closed without Ok") << "ZR-500" << false << QStringList()
                                       << QStringList{"Cafea boabe Zarivo 1kg|KG|60"};
    // The catalogue offers this article at 58 while the saved one has 60. The unchanged 60 proves
    // that an existing article is not overwritten.
    QTest::newRow("the article exists already")
        << "ZR-1000" << true << QStringList{"Articolul Cafea boabe Zarivo 1kg exista deja"}
        << QStringList{"Cafea boabe Zarivo 1kg|KG|60"};
}

void TestFrmArticolForma::preluareDinCatalog()
{
    QFETCH(QString, codArt);
    QFETCH(bool, ok);
    QFETCH(QStringList, mesaje);
    QFETCH(QStringList, articole);
    // Adds the catalogue row for the article that already exists; the ZR-500 row is in the demo
    // data.
    m_fx.exec("insert into catalog_pret_furn (partener, cod_art, articol, um, pret) values "
              "('ALFA DISTRIBUTIE SRL', 'ZR-1000', 'Cafea boabe Zarivo 1kg', 'KG', 58)");

    TfrmArticolForma& f = forma(QStringLiteral("Cafea boabe Zarivo 1kg"));
    cuFereastraModala("TfrmCatalog_pret_furn", [codArt, ok](ui::Form* w) {
        auto* catalog = static_cast<nomenclatures::NomenclatureForm*>(w);
        QVERIFY(catalog->dataset()->locate("cod_art", codArt));
        if (ok)
            catalog->pressOk();
        else
            catalog->close();
    });
    f.cxButton1Click();
    QCOMPARE(m_fx.dialogs().messages(), mesaje);
    // The entry price may be in lei or in a currency, so the lei price is taken if there is one
    // and the currency price otherwise.
    QCOMPARE(m_fx.column("select concat_ws('|', articol, um, coalesce(pret_intrare_lei, pret_intrare_mon)) "
                         "from articol where articol like 'Cafea boabe Zarivo%' order by articol"),
             articole);
}

void TestFrmArticolForma::cautareUmCopiazaDoarLaOk_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("um");
    QTest::newRow("Ok") << true << "KG";
    QTest::newRow("closed") << false << "BUC";
}

// The unit moves to the start of the list only inside the chooser; the article's own unit changes
// on Ok alone. Closing must not even put the article into edit.
void TestFrmArticolForma::cautareUmCopiazaDoarLaOk()
{
    QFETCH(bool, ok);
    QFETCH(QString, um);
    TfrmArticolForma& f = forma(QStringLiteral("Apa minerala Montebrun 0.5L"));
    cuFereastraModala("TfrmUm", [ok](ui::Form* w) {
        auto* ume = static_cast<nomenclatures::NomenclatureForm*>(w);
        QVERIFY(ume->dataset()->locate("um", "KG"));
        if (ok)
            ume->pressOk();
        else
            ume->close();
    });
    f.lookupClick(QStringLiteral("SpeedButton9"));
    QCOMPARE(f.dsArticol->field("um").asString(), um);
    QCOMPARE(f.dsArticol->state(), ok ? db::Dataset::Edit : db::Dataset::Browse);
    // The box has to follow the dataset, since the value was written to the row and not typed.
    QCOMPARE(qobject_cast<QLineEdit*>(f.controlCamp("um"))->text(), um);
}

void TestFrmArticolForma::culoareaPanoului_data()
{
    QTest::addColumn<QString>("cod");
    QTest::addColumn<bool>("culoareButon");
    QTest::addColumn<QColor>("culoare");
    QTest::newRow("red") << "FF0000" << false << QColor(255, 0, 0);
    QTest::newRow("dark grey") << "202020" << false << QColor(0x20, 0x20, 0x20);
    QTest::newRow("blanks: button face") << "   " << true << QColor();
}

// The code is read as RRGGBB in hexadecimal, so FF0000 becomes red 255, green 0, blue 0. The panel
// changes when the box is left, without a save.
void TestFrmArticolForma::culoareaPanoului()
{
    QFETCH(QString, cod);
    QFETCH(bool, culoareButon);
    QFETCH(QColor, culoare);
    TfrmArticolForma& f = forma(QStringLiteral("Apa minerala Montebrun 0.5L"));
    tasteaza(f, "cod_culoare", cod);
    // The button colour depends on the style in use, so the expected value is read from the form
    // and not fixed in the data row.
    const QColor asteptata = culoareButon ? f.palette().color(QPalette::Button) : culoare;
    QCOMPARE(f.Panel1->palette().color(QPalette::Window), asteptata);
}

// Without the right to the price policy, the second tab, two buttons and the stock limits are
// hidden. The form is reused, so the hiding must also be undone once the right is given.
void TestFrmArticolForma::drepturilePePoliticaDePret()
{
    core::gAccesPoliticaPret = false;
    TfrmArticolForma& f = forma(QStringLiteral("Apa minerala Montebrun 0.5L"));
    f.show();
    auto* pagini = f.findChild<QTabWidget*>("PageControl1");
    QVERIFY(!pagini->isTabVisible(1));
    // isHidden is used because isVisible would also be false for a widget on a tab that is not in
    // front.
    QVERIFY(f.findChild<QWidget*>("BitBtn5")->isHidden());
    QVERIFY(f.findChild<QWidget*>("BitBtn6")->isHidden());
    QVERIFY(f.controlCamp("stoc_min")->isHidden());
    QVERIFY(f.findChild<QWidget*>("lbl_stoc_max")->isHidden());
    f.hide();

    core::gAccesPoliticaPret = true; // checked again at every show
    f.show();
    QVERIFY(pagini->isTabVisible(1));
    QVERIFY(!f.findChild<QWidget*>("BitBtn5")->isHidden());
    QVERIFY(!f.controlCamp("stoc_min")->isHidden());
    f.hide();
}

// Starting an edit is enough to block the close, even with nothing changed. Once the edit is
// cancelled, the same close succeeds.
void TestFrmArticolForma::inchidereaCuRandNesalvatEsteRefuzata()
{
    TfrmArticolForma& f = forma(QStringLiteral("Apa minerala Montebrun 0.5L"));
    f.show();
    f.modifica();
    f.close();
    QVERIFY(f.isVisible());
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Apasati Commit sau RollBack.."});
    f.anuleaza();
    f.close();
    QVERIFY(!f.isVisible());
}

YRK_TEST_MAIN(TestFrmArticolForma)
#include "tst_frmarticolforma.moc"
