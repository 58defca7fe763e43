// The article search list: the searches, the picker contract through the
// article form, the detail form opened from the list, the guarantee article,
// the saved layout and the rights.

#include "articolfixture.h"
#include "core/globals.h"
#include "nomenclatures/articol/frmarticol.h"
#include "nomenclatures/articol/frmarticolforma.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridlayout.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures::articol;
using yrk::test::cuFereastraModala;

// Drives the article search list through its widgets and click handlers, then checks the rows,
// dialogs and database values that result. Most tests go through cauta, which fills in the
// criteria and searches, and many read the names back with articoleGasite. frmArticol() keeps
// handing out the same form, so a reference taken from one search also shows the result of the
// next. Where a modal window is expected, the action on it is registered with cuFereastraModala
// first, because the call that opens the window does not return until it closes.
class TestFrmArticol : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cautare_data();
    void cautare();
    void cautareDupaDenumireaInLimbaEmitentului();

    void alegereArticol_data();
    void alegereArticol();
    void alegereaNuSchimbaAccesulFormeiArticolului();

    void actualizareDetaliata_data();
    void actualizareDetaliata();
    void reafisareaRevineLaActiveSiPastreazaRezultatul();
    void garantieSgr();
    void stilulSalvatAlEmitentului();
    void reevaluareaCereDrepturiPePoliticaDePret();

private:
    TfrmArticol& cauta(const QString& criteriu, const QString& pozitie, const QString& text,
                       const QString& produse = QStringLiteral("active"));
    QStringList articoleGasite(const TfrmArticol& f) const;

    // Lives as long as the test object; init and cleanup renew what it holds, so tests don't share
    // database changes.
    test::ArticolFixture m_fx;
};

// Qt Test runs this before each data row as well as before each plain test, so what one row
// changes in the database is gone for the next.
void TestFrmArticol::init()
{
    m_fx.init();
}
// Qt Test also calls this after a failed test, so the doubles and the database are released on
// that path too.
void TestFrmArticol::cleanup()
{
    m_fx.cleanup();
}

// Sets every criterion, so nothing left from an earlier search can leak into this one. For
// produse, "inactive" and "toate" pick their own radio button and anything else means active. The
// form does not have to be shown.
TfrmArticol& TestFrmArticol::cauta(const QString& criteriu, const QString& pozitie, const QString& text,
                                   const QString& produse)
{
    TfrmArticol& f = frmArticol();
    f.cxComboBox_Criteriu->setCurrentText(criteriu);
    f.cxComboBox_Cauta->setCurrentText(pozitie);
    f.cxTextEdit1->setText(text);
    (produse == QLatin1String("inactive") ? f.rbInactive
     : produse == QLatin1String("toate")  ? f.rbToate
                                          : f.rbActive)
        ->setChecked(true);
    // The handler searches with what the widgets hold now, so it has to come after all of them are
    // set.
    f.cxButton_CautaClick();
    return f;
}

// Returns the names in dataset order, so comparing with an expected list checks the sorting as
// well as the matches.
QStringList TestFrmArticol::articoleGasite(const TfrmArticol& f) const
{
    QStringList a;
    // textAt takes a column number. Looking it up by name keeps the helper independent of the
    // column order in the query.
    const int c = f.dsArticol->field(QStringLiteral("articol")).index();
    for (int r = 0; r < f.dsArticol->recordCount(); ++r)
        a << f.dsArticol->textAt(r, c);
    return a;
}

// Each row is one search and the complete list of names it must find. An extra article, a missing
// one or a different order fails the row.
void TestFrmArticol::cautare_data()
{
    QTest::addColumn<QString>("criteriu");
    QTest::addColumn<QString>("pozitie");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("produse");
    QTest::addColumn<QStringList>("gasite");

    // "Set cafea cadou" contains the text but does not start with it, and "Cafea macinata veche
    // 250g" starts with it but is inactive, so one name remains.
    QTest::newRow("start of the name, any case") << "articol"
                                                 << "Inceput"
                                                 << "cAFEA"
                                                 << "active" << QStringList{"Cafea boabe Zarivo 1kg"};
    QTest::newRow("anywhere in the name") << "articol"
                                          << "Mijloc"
                                          << "CAFEA"
                                          << "active" << QStringList{"Cafea boabe Zarivo 1kg", "Set cafea cadou"};
    QTest::newRow("anywhere, inactive only") << "articol"
                                             << "Mijloc"
                                             << "cafea"
                                             << "inactive" << QStringList{"Cafea macinata veche 250g"};
    // Together with the two rows above this shows that "toate" is the union of active and
    // inactive, sorted as one list by name.
    QTest::newRow("anywhere, all, ordered by name")
        << "articol"
        << "Mijloc"
        << "cafea"
        << "toate" << QStringList{"Cafea boabe Zarivo 1kg", "Cafea macinata veche 250g", "Set cafea cadou"};
    QTest::newRow("end of the name") << "articol"
                                     << "Sfarsit"
                                     << "24"
                                     << "active" << QStringList{"Monitor Nordica 24"};
    // Pasted unescaped into the SQL, the apostrophe would end the string literal and the search
    // would fail instead of finding the tea.
    QTest::newRow("an apostrophe is plain text") << "articol"
                                                 << "Mijloc"
                                                 << "d'Orient"
                                                 << "active" << QStringList{"Ceai d'Orient 50g"};
    // "Mo", then anything, then "24": the monitor fits, while "Mouse Nordica fara fir" has the
    // start but not the 24.
    QTest::newRow("% typed is a wildcard") << "articol"
                                           << "Inceput"
                                           << "Mo%24"
                                           << "active" << QStringList{"Monitor Nordica 24"};
    // The underscore stands for exactly one character, here the "o" of "Mouse".
    QTest::newRow("_ typed is a wildcard") << "articol"
                                           << "Inceput"
                                           << "M_use"
                                           << "active" << QStringList{"Mouse Nordica fara fir"};
    // Searching among all articles rules out the active filter as the reason for the empty result.
    QTest::newRow("nothing matches") << "articol"
                                     << "Mijloc"
                                     << "zzz"
                                     << "toate" << QStringList();
    // The match is on the code, but the names come back and they are still sorted by name, not by
    // code.
    QTest::newRow("article code") << "cod_art"
                                  << "Inceput"
                                  << "srv"
                                  << "active"
                                  << QStringList{"Consultanta fiscala", "Servicii diverse", "Transport marfa intern"};
    QTest::newRow("bar code") << "cod_bare"
                              << "Inceput"
                              << "594"
                              << "active" << QStringList{"Apa minerala Montebrun 0.5L", "Cafea boabe Zarivo 1kg",
                                                         "Ceai d'Orient 50g",           "Magazin Acadele Capsuni",
                                                         "Magazin Acadele Vanilie",     "Magazin Biscuiti Aurora 200g",
                                                         "Magazin Bomboane Fructe",     "Magazin Ciocolata Aurora 100g",
                                                         "Magazin Guma Menta",          "Magazin Suc Portocale 1L",
                                                         "Monitor Nordica 24"};
    // Depends on the ISBN that cautare writes before searching; it ends in "-1".
    QTest::newRow("ISBN") << "isbn_carte"
                          << "Sfarsit"
                          << "-1"
                          << "active" << QStringList{"Ceai d'Orient 50g"};
    // "Ceai d'Orient 50g" has no "cafea" in its name, so finding it proves that the group column
    // is the one searched.
    QTest::newRow("group") << "grupa_articol"
                           << "Inceput"
                           << "cafea"
                           << "active" << QStringList{"Cafea boabe Zarivo 1kg", "Ceai d'Orient 50g", "Set cafea cadou"};
    // With no text the pattern accepts any group that has a value, so only the radio button
    // narrows the result. It is set to inactive here, which leaves one article.
    QTest::newRow("empty text: every active article of a column with values")
        << "grupa_articol"
        << "Inceput"
        << ""
        << "inactive" << QStringList{"Cafea macinata veche 250g"};
}

void TestFrmArticol::cautare()
{
    QFETCH(QString, criteriu);
    QFETCH(QString, pozitie);
    QFETCH(QString, text);
    QFETCH(QString, produse);
    QFETCH(QStringList, gasite);
    // Runs for every row, though only the ISBN row needs it. It must come before the search, and
    // the doubled apostrophe is SQL quoting for a single one.
    m_fx.exec("update articol set isbn_carte = '978-973-0-00000-1' where articol = 'Ceai d''Orient 50g'");
    TfrmArticol& f = cauta(criteriu, pozitie, text, produse);
    // Checked before the rows, so a search that failed with a message reports that message and not
    // just a wrong list.
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(articoleGasite(f), gasite);
}

// Searches in the translated name while the result is still identified by the ordinary one. The
// language is read again at each search, which the switch to RO at the end relies on.
void TestFrmArticol::cautareDupaDenumireaInLimbaEmitentului()
{
    TfrmArticol& f = cauta("articol_lang", "Mijloc", "COFFEE");
    QCOMPARE(articoleGasite(f), QStringList{"Cafea boabe Zarivo 1kg"});
    // field() reads the current record, which is the coffee because the search found just that
    // one.
    QCOMPARE(f.dsArticol->field("articol_lang").asString(), QStringLiteral("Zarivo coffee beans 1kg"));
    QCOMPARE(f.dsArticol->field("grupa_articol_sup").asString(), QStringLiteral("ALIMENTE"));
    QCOMPARE(f.dsArticol->field("grupa_articol_sup_sup").asString(), QStringLiteral("MARFURI"));
    // articles without a name in the issuer's language never match
    cauta("articol_lang", "Inceput", "");
    QCOMPARE(articoleGasite(f), (QStringList{"Apa minerala Montebrun 0.5L", "Cafea boabe Zarivo 1kg",
                                             "Ceai d'Orient 50g", "Laptop Nordica 15"}));
    // None of the articles has a name in this language, so even the empty text, which found four
    // articles before, now finds nothing.
    core::gLimbaEmitent = QStringLiteral("RO");
    cauta("articol_lang", "Inceput", "");
    QCOMPARE(articoleGasite(f), QStringList());
}

// ---------------------------------------------------------------------------
// picking

void TestFrmArticol::alegereArticol_data()
{
    QTest::addColumn<QString>("text"); // searched before choosing
    QTest::addColumn<bool>("ok");      // "Ok" pressed (else the close box)
    QTest::addColumn<QString>("ales"); // the article the caller gets; empty: nothing
    QTest::addColumn<QStringList>("mesaje");

    QTest::newRow("Ok") << "Laptop" << true << "Laptop Nordica 15" << QStringList();
    QTest::newRow("Ok, a name with an apostrophe") << "Ceai d'" << true << "Ceai d'Orient 50g" << QStringList();
    QTest::newRow("closed") << "Laptop" << false << "" << QStringList();
    // Ok on an empty list only shows the message. The test then closes the list itself, so the
    // caller gets nothing, as with the close box.
    QTest::newRow("Ok with no row: the list stays open")
        << "nimic" << true << "" << QStringList{"Alegeti un articol din lista!"};
}

// Checks both ends of a pick: the row returned to the caller, and the article form, which is moved
// to the picked article on Ok and left alone otherwise.
void TestFrmArticol::alegereArticol()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, ales);
    QFETCH(QStringList, mesaje);

    // Loads an article that none of the rows picks, so a form that was left alone can be told from
    // one that was reloaded.
    frmArticolForma().incarca(QStringLiteral("Mouse Nordica fara fir"));
    cuFereastraModala("TfrmArticol", [this, text, ok](ui::Form* w) {
        auto* lista = static_cast<TfrmArticol*>(w);
        cauta("articol", "Inceput", text);
        if (ok)
            lista->cxButton_OkClick();
        // A successful Ok has already hidden the list. It is still visible after a refused Ok or
        // when Ok was not pressed, and closing it then counts as no choice.
        if (lista->isVisible())
            lista->close();
    });
    // Returns once the list is closed; the result is empty unless a row was accepted.
    const auto rand = nomenclatures::choose(QStringLiteral("TfrmArticol"));
    QCOMPARE(m_fx.dialogs().messages(), mesaje);
    if (ales.isEmpty()) {
        QVERIFY(!rand);
        // the article form keeps what it had
        QCOMPARE(frmArticolForma().dsArticol->field("articol").asString(), QStringLiteral("Mouse Nordica fara fir"));
        return;
    }
    QVERIFY(rand);
    QCOMPARE(rand->value("articol").toString(), ales);
    QCOMPARE(frmArticolForma().dsArticol->field("articol").asString(), ales);
    // every column of the article, read from the database
    QCOMPARE(rand->value("um").toString(), QStringLiteral("BUC"));
    QVERIFY(rand->contains("pret_vanz_lei") && rand->contains("articol_id"));
}

// A pick loads the article into the article form, and that load must keep the access the form was
// opened with. Otherwise picking from a read-only form would make it editable.
void TestFrmArticol::alegereaNuSchimbaAccesulFormeiArticolului()
{
    frmArticolForma().incarca(QString(), TfrmArticolForma::Acces::DoarCitire);
    cuFereastraModala("TfrmArticol", [this](ui::Form* w) {
        cauta("articol", "Inceput", "Laptop");
        static_cast<TfrmArticol*>(w)->cxButton_OkClick();
    });
    QVERIFY(nomenclatures::choose(QStringLiteral("TfrmArticol")));
    QVERIFY(frmArticolForma().dsArticol->isReadOnly());
}

void TestFrmArticol::actualizareDetaliata_data()
{
    QTest::addColumn<bool>("poateAdauga");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("articol"); // opened in the form; empty: no row
    QTest::newRow("with the right to add articles") << true << "Laptop"
                                                    << "Laptop Nordica 15";
    QTest::newRow("without it: read only") << false << "Laptop"
                                           << "Laptop Nordica 15";
    QTest::newRow("empty list: a form with no row") << true << "nimic"
                                                    << "";
}

void TestFrmArticol::actualizareDetaliata()
{
    QFETCH(bool, poateAdauga);
    QFETCH(QString, text);
    QFETCH(QString, articol);
    // Must be set before the button is pressed, since the right decides whether the detail form
    // opens read only.
    core::gAdaugareArticol = poateAdauga;
    TfrmArticol& f = cauta("articol", "Inceput", text);
    // A failed QCOMPARE inside the lambda returns from the lambda alone. The flag stays false
    // then, and the check after the click stops the test as well.
    bool verificat = false;
    cuFereastraModala("TfrmArticolForma", [&](ui::Form* w) {
        auto* forma = static_cast<TfrmArticolForma*>(w);
        QCOMPARE(forma->dsArticol->isReadOnly(), !poateAdauga);
        QCOMPARE(forma->dsArticol->isEmpty(), articol.isEmpty());
        if (!articol.isEmpty())
            QCOMPARE(forma->dsArticol->field("articol").asString(), articol);
        verificat = true;
        forma->close();
    });
    f.cxButton_ActualizareDetaliataClick();
    QVERIFY(verificat);
}

// Showing the list again resets the radio button to active but does not search again, so the
// inactive article found earlier stays in the rows although the button no longer matches it.
void TestFrmArticol::reafisareaRevineLaActiveSiPastreazaRezultatul()
{
    TfrmArticol& f = cauta("articol", "Mijloc", "cafea", "inactive");
    f.show();
    QVERIFY(f.rbActive->isChecked());
    QCOMPARE(articoleGasite(f), QStringList{"Cafea macinata veche 250g"});
    QCOMPARE(f.cxComboBox_Cauta->currentText(), QStringLiteral("Mijloc"));
    QVERIFY(!f.dsArticol->isReadOnly());
    f.hide();

    // The right is looked at when the list is shown, so the change takes effect only through the
    // show that follows.
    core::gAdaugareArticol = false;
    f.show();
    QVERIFY(f.dsArticol->isReadOnly());
    f.hide();
}

// The guarantee chosen in the modal window is written into the current article but not saved: the
// row stays in edit until it is posted.
void TestFrmArticol::garantieSgr()
{
    TfrmArticol& f = cauta("articol", "Inceput", "Apa");
    f.show();
    QStringList oferite;
    cuFereastraModala("TfrmGarantiiSGR", [&oferite](ui::Form* w) {
        auto* sgr = static_cast<nomenclatures::NomenclatureForm*>(w);
        // Collects the whole offer before choosing, so that the test can check that the two
        // guarantee articles are the only ones listed.
        for (int r = 0; r < sgr->dataset()->recordCount(); ++r)
            oferite << sgr->dataset()->textAt(r, 0);
        QVERIFY(sgr->dataset()->locate("articol", "Garantie SGR Doza"));
        sgr->pressOk();
    });
    f.articolGarSgrClick();
    QCOMPARE(oferite, (QStringList{"Garantie SGR Doza", "Garantie SGR PET"}));
    QCOMPARE(f.dsArticol->state(), db::Dataset::Edit);
    f.dsArticol->post();
    // Read through the test's own connection, which sees only committed data, so the post really
    // reached the database.
    QCOMPARE(m_fx.column("select articol_gar_sgr from articol where articol = 'Apa minerala Montebrun 0.5L'"),
             QStringList{"Garantie SGR Doza"});
    f.hide();
}

// Two layouts are stored for the same grid: the issuer's own, hiding cod_art, and another
// issuer's, dated a day later and leaving it visible. Picking simply the newest would keep the
// column visible and fail the test.
void TestFrmArticol::stilulSalvatAlEmitentului()
{
    TfrmArticol& f = frmArticol();
    grid::GridLayout stil = f.cxGrid1DBTableView1->currentLayout();
    for (auto& c : stil.columns)
        if (c.field == QLatin1String("cod_art"))
            c.visible = false;
    m_fx.exec(
        "insert into grid_style (grid_name, style_name, data_creare, emitent, grid_style_string, grid_style_bytea) "
        "values ('ArticolCautare', 'fara cod', current_date, 'YRK', ' ', :b)",
        db::Params().set("b", stil.toBytes(), db::ParamType::Bytea));
    // another issuer's layout is not the issuer's own
    m_fx.exec(
        "insert into grid_style (grid_name, style_name, data_creare, emitent, grid_style_string, grid_style_bytea) "
        "values ('ArticolCautare', 'altul', current_date + 1, 'OPERATOR2', ' ', :b)",
        db::Params().set("b", f.cxGrid1DBTableView1->currentLayout().toBytes(), db::ParamType::Bytea));
    // Before the list is shown the column is still visible, which proves that the saved layout is
    // applied by the show and not earlier.
    const int c = f.cxGrid1DBTableView1->columnOfField("cod_art");
    QVERIFY(f.cxGrid1DBTableView1->isColumnVisible(c));
    f.show();
    // The column number is looked up again, since applying a layout may move columns.
    QVERIFY(!f.cxGrid1DBTableView1->isColumnVisible(f.cxGrid1DBTableView1->columnOfField("cod_art")));
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    f.hide();
}

// The menu item must stop at the missing right: the refusal is the only message expected.
void TestFrmArticol::reevaluareaCereDrepturiPePoliticaDePret()
{
    core::gAccesPoliticaPret = false;
    frmArticol().meniuClick(QStringLiteral("ActualizarePreturiLaCurs"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Nu aveti drepturi pe politica de pret!"});
}

// The moc output is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header.
YRK_TEST_MAIN(TestFrmArticol)
#include "tst_frmarticol.moc"
