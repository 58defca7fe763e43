// The partner detail form: the fiscal code's validity colour, the take-over
// of the tax authority's data (a new partner created, then updated), its
// refusals, the satellites it opens and its close guard.

#include "../../services/anaf/fakehttpserver.h"
#include "partenerfixture.h"

#include "core/globals.h"
#include "nomenclatures/nomenclatureform.h"
#include "nomenclatures/partener/frmpartener.h"
#include "nomenclatures/partener/frmpartenerforma.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/dbcontrols.h"
#include "services/anaf/anafvat.h"
#include "services/fiscal/cuilookup.h"
#include "services/fiscal/frmcuirezultat.h"
#include "services/http/httptransport.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures::partener;
using yrk::test::whenModal;

namespace {

// A company the register knows, in the service's flat shape.
QByteArray raspunsGasit(const QByteArray& adresa, bool platitorTva)
{
    // The address is pasted in as it stands, with no JSON escaping, so it must hold no quote or
    // backslash. The VAT flag goes in as a bare JSON boolean. The diacritics in the name and the
    // single registration string J29/55/2019 are deliberate input: the create test expects FIRMA
    // NOUA STIINTA SRL and the parts J29, 55 and 2019-01-01 in the database.
    return QByteArrayLiteral(R"({"cod":200,"message":"SUCCESS","found":[{"cui":41023559,"data":"2024-03-15",)"
                             R"("denumire":"FIRMĂ NOUĂ ȘTIINȚĂ SRL","adresa":")")
           + adresa
           + QByteArrayLiteral(R"(","nrRegCom":"J29/55/2019","telefon":"0244000111","fax":"","codPostal":"100001",)"
                               R"("act":"","stare_inregistrare":"INREGISTRAT","scpTVA":)")
           + (platitorTva ? "true" : "false")
           + QByteArrayLiteral(
               R"(,"data_inceput_ScpTVA":"","data_sfarsit_ScpTVA":"","data_anul_imp_ScpTVA":"",)"
               R"("mesaj_ScpTVA":"","dataInceputTvaInc":"","dataSfarsitTvaInc":"",)"
               R"("dataActualizareTvaInc":"","dataPublicareTvaInc":"","tipActTvaInc":"",)"
               R"("statusTvaIncasare":false,"dataInactivare":"","dataReactivare":"","dataPublicare":"",)"
               R"("dataRadiere":"","statusInactivi":false,"dataInceputSplitTVA":"",)"
               R"("dataAnulareSplitTVA":"","statusSplitTVA":false}],"notFound":[]})");
}

// What the user does in a box: types a text and leaves the box.
void tasteaza(TfrmPartenerForma* forma, QLineEdit* e, const QString& text)
{
    // QLineEdit::setText does not emit textEdited, which Qt keeps for typing, so the signal is
    // emitted by hand after it. Without it the form would see changed text but no user edit.
    e->setText(text);
    emit e->textEdited(text);
    // Leaving is reported straight to the form's bindings, so the helper works even when the form
    // was never shown and the box never had the focus.
    forma->legaturi()->leave(e);
}

} // namespace

// Qt Test runs init and cleanup around each test function, and around each data row where a
// function has a _data partner. The tests therefore share fx and m_anaf as members but get a new
// fake server each time, which lets them compare request counts and message lists exactly.
// Replies, dialog answers and modal handlers are set up before the form method that consumes them
// is called.
class TestFrmPartenerForma : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void validityColour_data();
    void validityColour();

    void anafCreatesThenUpdatesThePartner();
    void anafRefusals_data();
    void anafRefusals();
    void anafUnknownCodeShowsTheAnswer();

    void lookupsCopyIntoThePartner();
    void fiscalCodeLookupsCopyTheTickedValues_data();
    void fiscalCodeLookupsCopyTheTickedValues();
    void anUnreachableRegistryCopiesNothing();
    void salesAgentChooserListsOnlyAgents();
    void satellitesGetThePartner();
    void detailsButtonsFollowTheSetting();
    void closeIsRefusedWhileEditing();

private:
    // Inserts the partner TEST COD with the given code, country and legal-person flag, the three
    // inputs that the validity check depends on.
    void adaugaPartener(const QString& cod, const QString& tara, bool persoanaJuridica);
    test::PartenerFixture fx;
    // Stands in for the tax authority's service and records the requests it gets. Held by pointer
    // so that init can replace it and cleanup can stop it before the fixture is torn down.
    std::unique_ptr<test::FakeHttpServer> m_anaf;
};

void TestFrmPartenerForma::init()
{
    fx.setUp();
    // A new server starts with no recorded requests, which the refusal test relies on when it
    // expects the list to be empty.
    m_anaf = std::make_unique<test::FakeHttpServer>();
    // The address comes from the server just created, so this has to follow its construction and
    // be repeated for each test.
    core::gUrlServiciuWebAnaf = QString::fromLatin1(m_anaf->url("/PlatitorTvaRest/api/v8/ws/tva"));
    services::anaf::anafVatClient().setTransport(nullptr);
    // Five seconds at most, so that a reply that never comes fails the test instead of hanging the
    // run.
    services::anaf::anafVatClient().setTimeoutMs(5000);
}

void TestFrmPartenerForma::cleanup()
{
    m_anaf.reset();
    fx.tearDown();
}

void TestFrmPartenerForma::adaugaPartener(const QString& cod, const QString& tara, bool persoanaJuridica)
{
    // nullif turns an empty country into SQL NULL, so the data rows that give "" test a partner
    // with no country at all, not one with an empty text.
    fx.exec(QStringLiteral("insert into partener (partener, cod_cci, tara, da_nu_persoana_juridica) "
                           "values ('TEST COD', :cod, nullif(:tara, ''), :pj)"),
            db::Params()
                .set(QStringLiteral("cod"), cod)
                .set(QStringLiteral("tara"), tara)
                .set(QStringLiteral("pj"), persoanaJuridica, db::ParamType::Bool));
}

// Read together, the rows fix the order of the decisions. An upper-case RO prefix asks for the
// company check whatever the country and the person flag say. Without it, a country other than ROU
// means that the code is accepted unchecked. For ROU or no country, the legal-person flag chooses
// between the company rule and the personal-code rule.
void TestFrmPartenerForma::validityColour_data()
{
    QTest::addColumn<QString>("cod");
    QTest::addColumn<QString>("tara");
    QTest::addColumn<bool>("persoanaJuridica");
    QTest::addColumn<bool>("valid");
    // The last digit is the check digit. Weights 3 2 1 7 5 3 2 over 1234567 give 3+4+3+28+25+18+14
    // = 95, and 950 mod 11 is 4, so 12345674 is valid and 12345675, used in the rows below, is
    // not.
    QTest::newRow("company code with RO") << "RO12345674"
                                          << "ROU" << true << true;
    QTest::newRow("company code without RO") << "12345674"
                                             << "ROU" << true << true;
    QTest::newRow("wrong check digit") << "RO12345675"
                                       << "ROU" << true << false;
    QTest::newRow("wrong check digit, no country") << "12345675"
                                                   << "" << true << false;
    // Country and flag both speak against a Romanian company here, yet the code is still refused:
    // the prefix outranks them.
    QTest::newRow("RO prefix checked whatever the country") << "RO12345675"
                                                            << "DEU" << false << false;
    QTest::newRow("RO prefix, person flag, valid") << "RO12345674"
                                                   << "" << false << true;
    QTest::newRow("foreign code not checked") << "DE811907980"
                                              << "DEU" << true << true;
    // The same digits are refused above when there is no country. Here AUT alone switches the
    // check off, so a foreign code is shown as valid, meaning not checked.
    QTest::newRow("foreign bad code not checked") << "12345675"
                                                  << "AUT" << false << true;
    // Thirteen digits, with 800101 as the birth date, 1 January 1980. Weights 2 7 9 1 4 6 3 5 8 2
    // 7 9 over the first twelve digits give 102, and 102 mod 11 is 3, the last digit. The next row
    // ends in 4 and so fails.
    QTest::newRow("valid personal code") << "1800101410013"
                                         << "" << false << true;
    QTest::newRow("personal code, check digit wrong") << "1800101410014"
                                                      << "ROU" << false << false;
    QTest::newRow("personal code, no such day") << "1900230410019"
                                                << "" << false << false;
    // The code accepted above as a personal code is refused once the flag says company. The row
    // after it is the mirror case: eight digits are a good company code but no personal code.
    QTest::newRow("personal code checked as a company") << "1800101410013"
                                                        << "ROU" << true << false;
    QTest::newRow("company code checked as a person") << "12345674"
                                                      << "" << false << false;
    QTest::newRow("lower-case ro is no prefix") << "ro12345674"
                                                << "" << true << true;
}

void TestFrmPartenerForma::validityColour()
{
    QFETCH(QString, cod);
    QFETCH(QString, tara);
    QFETCH(bool, persoanaJuridica);
    QFETCH(bool, valid);
    adaugaPartener(cod, tara, persoanaJuridica);
    TfrmPartenerForma* forma = frmPartenerForma();
    forma->incarca(QStringLiteral("TEST COD"));
    // The box must show the code exactly as stored. The check judges it and does not rewrite it.
    QCOMPARE(forma->editCui()->text(), cod);
    // The verdict and the colour are read before verificaCui is called, so these two comparisons
    // prove that loading the partner already ran the check. The direct call at the end must then
    // agree with it.
    QCOMPARE(forma->cuiValid(), valid);
    QCOMPARE(forma->editCui()->palette().color(QPalette::Text), valid ? QColor(Qt::black) : QColor(255, 0, 0));
    QCOMPARE(forma->verificaCui(), valid);
}

void TestFrmPartenerForma::anafCreatesThenUpdatesThePartner()
{
    TfrmPartenerForma* forma = frmPartenerForma();
    // A new row: the user types the code and asks the tax authority.
    m_anaf->answer(200, "application/json; charset=utf-8",
                   raspunsGasit("JUD. PRAHOVA, MUN. PLOIESTI, STR. NOUA 1", true));
    forma->inserare();
    // Lower case and a space on purpose. The request below has to carry the bare 41023559 and the
    // stored code has to come out as RO41023559, so the typed form must not reach either of them.
    tasteaza(forma, forma->editCui(), QStringLiteral("ro 41023559"));
    forma->preluareAnaf();

    QCOMPARE(fx.dialogs().messages(), QStringList{"Datele au fost preluate de la ANAF."});
    QCOMPARE(m_anaf->requests().size(), 1);
    // The end of the recorded request is compared byte for byte, spaces included, so a change in
    // how the body is built fails here. The date asked about is 2024-03-15, while data_ins below
    // is compared with the computer's current date.
    QVERIFY(m_anaf->requests().first().endsWith(R"([{"cui":41023559, "data":"2024-03-15" }])"));
    // In PostgreSQL || yields NULL as soon as one operand is NULL, so a match also proves that
    // none of these columns was left empty. The register gives only the year of registration,
    // 2019, which is stored as 2019-01-01. Booleans joined this way read true and false, hence
    // truetruetrue for supplier, client and legal person.
    QCOMPARE(fx.column(QStringLiteral(
                 "select partener || '|' || cod_cci || '|' || da_nu_platitor_tva || '|' || adresa || '|' || "
                 "reg_comert_jud || '/' || reg_comert_nr || '/' || reg_comert_data || '|' || "
                 "da_nu_furnizor || da_nu_client || da_nu_persoana_juridica || '|' || data_ins "
                 "from partener where cod_cci like '%41023559'")),
             QStringList{"FIRMA NOUA STIINTA SRL|RO41023559|true|JUD. PRAHOVA, MUN. PLOIESTI, STR. NOUA 1|"
                         "J29/55/2019-01-01|truetruetrue|"
                         + QDate::currentDate().toString(Qt::ISODate)});
    // The form shows the partner the server added, not the row being typed.
    QCOMPARE(forma->dsPartener->state(), db::Dataset::Browse);
    // The name was never typed. It can only have come from the answer, by way of the row that was
    // added and then loaded into the form.
    QCOMPARE(forma->partenerCurent(), QStringLiteral("FIRMA NOUA STIINTA SRL"));
    QCOMPARE(forma->edit(QStringLiteral("partener"))->text(), QStringLiteral("FIRMA NOUA STIINTA SRL"));

    // Later the register says it moved and is no longer a VAT payer.
    fx.dialogs().clear();
    m_anaf->answer(200, "application/json", raspunsGasit("JUD. PRAHOVA, MUN. PLOIESTI, STR. ALTA 9", false));
    // The form is now in browse on a stored partner, so the same call updates it. On a new row an
    // existing code would be refused, as the refusal test shows.
    forma->preluareAnaf();
    QCOMPARE(fx.dialogs().messages(), QStringList{"Datele au fost preluate de la ANAF."});
    // The pattern finds the code with or without RO, so a single result proves that the row was
    // updated and no second one added. The code goes from RO41023559 to 41023559 because the
    // partner no longer pays VAT.
    QCOMPARE(fx.column(QStringLiteral("select partener || '|' || cod_cci || '|' || da_nu_platitor_tva || '|' || adresa "
                                      "from partener where cod_cci like '%41023559'")),
             QStringList{"FIRMA NOUA STIINTA SRL|41023559|false|JUD. PRAHOVA, MUN. PLOIESTI, STR. ALTA 9"});
    QCOMPARE(forma->edit(QStringLiteral("adresa"))->text(), QStringLiteral("JUD. PRAHOVA, MUN. PLOIESTI, STR. ALTA 9"));
    QCOMPARE(forma->editCui()->text(), QStringLiteral("41023559"));
}

// stare picks how the form is prepared, insert or edit, and cod is typed only for insert. eroare
// tells which way the refusal must arrive: true for a thrown db::UserError, false for a message
// box.
void TestFrmPartenerForma::anafRefusals_data()
{
    QTest::addColumn<QString>("stare");
    QTest::addColumn<QString>("cod");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<bool>("eroare");
    // The code is typed with RO but the message quotes it without, so the search for an existing
    // partner works on the bare digits. The next row types bare digits and gets the same refusal.
    QTest::newRow("existing code on a new row") << "insert"
                                                << "RO16549219"
                                                << "Exista deja un partener/parteneri cu acest CUI = 16549219" << true;
    QTest::newRow("existing bare code on a new row")
        << "insert"
        << "32715062"
        << "Exista deja un partener/parteneri cu acest CUI = 32715062" << true;
    QTest::newRow("edit pending") << "edit"
                                  << ""
                                  << "Apasati Commit sau RollBack.." << false;
    QTest::newRow("no code") << "insert"
                             << ""
                             << "Completati CUI-ul!" << false;
    // Twelve digits against a limit of ten. The refusal comes before the service is called, as the
    // check for an empty request list proves.
    QTest::newRow("code too long") << "insert"
                                   << "123456789012"
                                   << "(proc_VerifANAF) - CIF-ul are mai mult de 10 cifre." << true;
}

void TestFrmPartenerForma::anafRefusals()
{
    QFETCH(QString, stare);
    QFETCH(QString, cod);
    QFETCH(QString, mesaj);
    QFETCH(bool, eroare);
    TfrmPartenerForma* forma = frmPartenerForma();
    // A partner is loaded first, so the insert rows also cover a new row started while another
    // partner is on screen.
    forma->incarca(QStringLiteral("BETA IMPORT SRL"));
    if (stare == QLatin1String("edit")) {
        forma->editare();
    } else {
        forma->inserare();
        if (!cod.isEmpty())
            tasteaza(forma, forma->editCui(), cod);
    }
    // Both ways of refusing end in the same variable, so one comparison of the text serves every
    // row. The QVERIFY in each branch makes a refusal that arrives the wrong way fail even if its
    // words are right.
    QString aratat;
    try {
        forma->preluareAnaf();
        aratat = fx.dialogs().lastMessage();
        QVERIFY(!eroare);
    } catch (const db::UserError& e) {
        QVERIFY(eroare);
        aratat = e.message();
    }
    QCOMPARE(aratat, mesaj);
    // A refusal must cost no request: it is decided from the form and the database alone.
    QVERIFY(m_anaf->requests().isEmpty());
    QVERIFY(forma->dsPartener->isEditing()); // what was typed is still there
}

void TestFrmPartenerForma::anafUnknownCodeShowsTheAnswer()
{
    // The service answers 200 even for a code it does not know. The code sits in notFound while
    // found is empty, so the HTTP status alone cannot tell the two cases apart.
    const QByteArray raspuns = R"({"cod":200,"message":"SUCCESS","found":[],"notFound":[18473958]})";
    m_anaf->answer(200, "application/json", raspuns);
    TfrmPartenerForma* forma = frmPartenerForma();
    forma->incarca(QStringLiteral("BETA IMPORT SRL"));
    forma->preluareAnaf();
    // The raw answer is shown unchanged after the fixed text, so the expected message is built
    // from the same bytes that the server sent.
    QCOMPARE(fx.dialogs().messages(), QStringList{"Cui negasit.\nRaspuns ANAF = " + QString::fromLatin1(raspuns)});
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from partener where cod_cci like '%18473958'")).toInt(), 1);
}

void TestFrmPartenerForma::lookupsCopyIntoThePartner()
{
    fx.loadSql(QStringLiteral("db/gen/130_partener.sql"));
    fx.loadSql(QStringLiteral("db/gen/930_demo_partener.sql"));
    TfrmPartenerForma* forma = frmPartenerForma();
    forma->incarca(QStringLiteral("EUROTECH GMBH"));
    // The handler must be registered before cautare, since that call does not return until the
    // modal chooser is closed, and the handler is what closes it. The cast relies on the class
    // name given here being a nomenclature form.
    whenModal("TfrmIsoTara", [](ui::Form* f) {
        auto* c = static_cast<nomenclatures::NomenclatureForm*>(f);
        c->dataset()->locate(QStringLiteral("cod_tara"), QStringLiteral("AT"));
        c->pressOk();
    });
    forma->cautare(QStringLiteral("CodIsoTara"));
    // Choosing a country puts the row in edit and fills the box but saves nothing. The database is
    // compared only after salvare.
    QCOMPARE(forma->dsPartener->state(), db::Dataset::Edit);
    QCOMPARE(forma->edit(QStringLiteral("adr_cod_iso_tara"))->text(), QStringLiteral("AT"));

    // Closed without Ok: the partner is left as it was.
    whenModal("TfrmMoneda", [](ui::Form* f) { f->close(); });
    forma->cautare(QStringLiteral("MonedaDefault"));
    QCOMPARE(forma->dsPartener->value(QStringLiteral("moneda_default")).toString(), QStringLiteral("EUR"));
    // Saving here also ends the edit. The read-only part below needs to start from browse, because
    // it then checks that the refused copy did not open an edit.
    forma->salvare();
    QCOMPARE(
        fx.scalar(QStringLiteral("select adr_cod_iso_tara from partener where partener = 'EUROTECH GMBH'")).toString(),
        QStringLiteral("AT"));

    // A partner shown read-only refuses the copy.
    forma->dsPartener->setReadOnly(true);
    whenModal("TfrmIsoTara", [](ui::Form* f) { static_cast<nomenclatures::NomenclatureForm*>(f)->pressOk(); });
    QVERIFY_THROWS_EXCEPTION(std::exception, forma->cautare(QStringLiteral("CodIsoTara")));
    QCOMPARE(forma->dsPartener->state(), db::Dataset::Browse);
}

// The row column is the whole partner expected after saving. A VAT payer gets RO before the code
// and t, a non-payer the bare code and f. The address loses its diacritics and J40/999/2010
// becomes J40, 999 and 2010-01-01. With the name unticked, the old name stays while the other
// values are still copied.
void TestFrmPartenerForma::fiscalCodeLookupsCopyTheTickedValues_data()
{
    QTest::addColumn<bool>("registry");
    QTest::addColumn<bool>("vat");
    QTest::addColumn<bool>("keepName"); // the "Nume" tick taken off
    QTest::addColumn<QString>("row");   // partener|cod_cci|adresa|telefon|J|Nr|data|platitor|cod postal|roluri
    QTest::newRow("registry, VAT payer")
        << true << true << false
        << "ALFA NOUA SRL|RO16549219|Str. Stirbei Voda 2|021999|J40|999|2010-01-01|t|060012|t t t";
    QTest::newRow("registry, name kept, not a payer")
        << true << false << true
        << "ALFA DISTRIBUTIE SRL|16549219|Str. Stirbei Voda 2|021999|J40|999|2010-01-01|f|060012|t t t";
    QTest::newRow("ministry page") << false << true << false
                                   << "ALFA MF SRL|RO16549219|Str. Mf 7|021777|J40|555|2011-01-01|t|060013|t t t";
}

void TestFrmPartenerForma::fiscalCodeLookupsCopyTheTickedValues()
{
    QFETCH(bool, registry);
    QFETCH(bool, vat);
    QFETCH(bool, keepName);
    QFETCH(QString, row);
    // The client flag is cleared and the phone removed beforehand, so that finding t and a number
    // afterwards proves the take-over wrote them.
    fx.exec(QStringLiteral(
        "update partener set da_nu_client = false, telefon = null where partener = 'ALFA DISTRIBUTIE SRL'"));
    // Shared with the lookup object, while the local pointer stays usable for queueing replies and
    // for reading the recorded requests afterwards.
    auto http = std::make_shared<services::FakeHttpTransport>();
    TfrmPartenerForma* forma = frmPartenerForma();
    // The form's own lookup is replaced before anything is asked, so both take-overs go through
    // the fake transport and not to the network.
    forma->cuiLookup = std::make_shared<services::fiscal::CuiLookup>(http);
    forma->incarca(QStringLiteral("ALFA DISTRIBUTIE SRL"));
    if (registry) {
        http->answer(200, "application/xml",
                     QStringLiteral("<company><cif>16549219</cif><name>ALFA NOUĂ SRL</name>"
                                    "<address>Str. Știrbei Vodă 2</address><city>Brașov</city><phone>021999</phone>"
                                    "<registration-id>J40/999/2010</registration-id><state>Brașov</state>"
                                    "<vat>%1</vat><zip>060012</zip></company>")
                         .arg(QLatin1String(vat ? "true" : "false"))
                         .toUtf8());
    } else {
        // This lookup takes two replies, in the order they are queued: first a page with the
        // search form, then the page with the result.
        http->answer(200, "text/html",
                     R"(<form action="rezultat.html"><input name="cod"><input type="submit"></form>)");
        QByteArray rows;
        const QStringList values{"ALFA MF SRL", "Str. Mf 7", "BUCURESTI", "J40/555/2011", "", "060013", "021777"};
        // Builds 28 label and value rows. The first seven come from the list, row 15 holds a date
        // and the others say NU. Position is what carries the meaning, since the label cell is the
        // same in each row.
        for (int i = 0; i < 28; ++i) {
            const QString v =
                i < values.size() ? values.at(i) : (i == 15 ? QStringLiteral("01.07.2011") : QStringLiteral("NU"));
            rows += "<tr><td>r</td><td>" + v.toUtf8() + "</td></tr>";
        }
        // Four empty tables come first, so the data sits in the fifth. Dropping one of them would
        // shift it.
        http->answer(200, "text/html",
                     "<table></table><table></table><table></table><table></table><table>" + rows + "</table>");
    }
    const QString dialogName =
        registry ? QStringLiteral("TfrmCuiOpenApi") : QStringLiteral("TfrmCuiMinisterulFinantelorPublice");
    // If the dialog never opened, the handler would simply not run. The flag turns that into a
    // failure instead of a silent pass.
    bool shown = false;
    whenModal(dialogName, [&](ui::Form* f) {
        auto* d = static_cast<services::fiscal::TfrmCuiRezultat*>(f);
        shown = true;
        // Clicked before OK, because the ticks decide what is copied when the dialog is accepted.
        if (keepName)
            d->chkNume->setChecked(false);
        d->btnOK->click();
    });
    if (registry)
        forma->preluareOpenApi();
    else
        forma->preluareMFinante();
    QVERIFY(shown);
    // The partner is stored as RO16549219, but the registry is asked for 16549219.xml: the prefix
    // is removed before the address is built.
    QCOMPARE(http->requests().first().url.section(u'/', -1),
             registry ? QStringLiteral("16549219.xml") : QStringLiteral("infocodfiscal.html"));
    // The row is left in edit for the user to save.
    QCOMPARE(forma->dsPartener->state(), db::Dataset::Edit);
    forma->salvare();
    // The row is looked up by both spellings of the code, since the name may have been replaced
    // and the prefix may have gone. concat_ws prints booleans as t and f, and it skips NULLs, so a
    // missing value would shorten the line and fail the comparison.
    QCOMPARE(
        fx.column(QStringLiteral(
            "select concat_ws('|', partener, cod_cci, adresa, telefon, reg_comert_jud, reg_comert_nr, reg_comert_data, "
            "da_nu_platitor_tva, cod_postal_adresa, concat_ws(' ', da_nu_persoana_juridica, da_nu_client, "
            "da_nu_furnizor)) from partener where cod_cci in ('RO16549219', '16549219')")),
        QStringList{row});
    // The locality is not ticked at first and stays as it was.
    QCOMPARE(fx.column(QStringLiteral("select localit from partener where cod_cci in ('RO16549219', '16549219')")),
             QStringList{QStringLiteral("Bucuresti")});
}

void TestFrmPartenerForma::anUnreachableRegistryCopiesNothing()
{
    auto http = std::make_shared<services::FakeHttpTransport>();
    http->fail(services::HttpTransportError::Unreachable, QStringLiteral("Connection refused"));
    TfrmPartenerForma* forma = frmPartenerForma();
    forma->cuiLookup = std::make_shared<services::fiscal::CuiLookup>(http);
    forma->incarca(QStringLiteral("ALFA DISTRIBUTIE SRL"));
    // No modal handler is registered, as no result dialog is expected. The failure comes back as a
    // message ending in the transport's own text, and the row does not even enter edit.
    forma->preluareOpenApi();
    QCOMPARE(fx.dialogs().messages(),
             QStringList{QStringLiteral("Registrul firmelor nu a putut fi contactat: Connection refused")});
    QCOMPARE(forma->dsPartener->state(), db::Dataset::Browse);
    QCOMPARE(fx.column(QStringLiteral("select cod_cci from partener where partener = 'ALFA DISTRIBUTIE SRL'")),
             QStringList{QStringLiteral("RO16549219")});
}

void TestFrmPartenerForma::salesAgentChooserListsOnlyAgents()
{
    // The agents are the test's own: the demo's are set aside.
    fx.exec(QStringLiteral("update emitent set este_comisionar = false where este_comisionar"));
    fx.exec(QStringLiteral(
        "insert into emitent (emitent, este_comisionar) values ('AGENT ION', true), ('AGENT ANA', true)"));
    TfrmPartenerForma* forma = frmPartenerForma();
    forma->incarca(QStringLiteral("GAMMA RETAIL SRL"));
    QStringList listat;
    // The list is read before the chooser is accepted, while its grid is still filled. It is
    // sorted afterwards, so the test fixes which agents appear and not their order.
    whenModal("TfrmEmitenti", [&](ui::Form* f) {
        auto* c = static_cast<nomenclatures::NomenclatureForm*>(f);
        listat = test::gridColumn(c, QStringLiteral("emitent"));
        c->dataset()->locate(QStringLiteral("emitent"), QStringLiteral("AGENT ION"));
        c->pressOk();
    });
    forma->cautare(QStringLiteral("AgentVanzari"));
    listat.sort();
    QCOMPARE(listat, (QStringList{"AGENT ANA", "AGENT ION"}));
    QCOMPARE(forma->dsPartener->value(QStringLiteral("comisionar_default")).toString(), QStringLiteral("AGENT ION"));
    // The issuer chooser lists every issuer again for the other screens.
    QCOMPARE(nomenclatures::nomenclatureForm(QStringLiteral("TfrmEmitenti"))->dataset()->sql(),
             QStringLiteral("select * from emitent order by emitent"));
    // The chosen agent left the row in edit. It is discarded here, since this test checks the copy
    // and not the saving.
    forma->anulare();
}

void TestFrmPartenerForma::satellitesGetThePartner()
{
    TfrmPartenerForma* forma = frmPartenerForma();
    forma->incarca(QStringLiteral("ALFA DISTRIBUTIE SRL"));
    QStringList puncte, conturi;
    // The grid is read inside the handler because the satellite is open only while deschideSatelit
    // runs. The partner's name is not passed by the test: the form has to hand over the one it
    // shows.
    whenModal("TfrmPartener_Punct_Lucru_Partener", [&](ui::Form* f) {
        puncte =
            test::gridColumn(static_cast<nomenclatures::NomenclatureForm*>(f), QStringLiteral("partener_punct_lucru"));
        f->close();
    });
    forma->deschideSatelit(QStringLiteral("Puncte de Lucru"));
    QCOMPARE(puncte, QStringList{"Depozit Chitila"});

    whenModal("TfrmPartener_Banca", [&](ui::Form* f) {
        conturi = test::gridColumn(static_cast<nomenclatures::NomenclatureForm*>(f), QStringLiteral("cont_banca"));
        f->close();
    });
    forma->deschideSatelit(QStringLiteral("Conturi Bancare"));
    // Two accounts are listed here, while the export test in tst_instrumentepartener.cpp expects
    // three for the same partner, so the expected values of one cannot be copied to the other.
    QCOMPARE(conturi, (QStringList{"RO07RNCB0082044123450099", "RO45BTRLRONCRT0099887701"}));

    forma->deschidePagina(QStringLiteral("Mailto"));
    forma->deschidePagina(QStringLiteral("ONRC"));
    // The fixture's shell records what would be opened, and the calls are compared in order: first
    // the mail address, then the portal.
    QCOMPARE(fx.shell().calls().size(), 2);
    QCOMPARE(fx.shell().calls()[0].file, QStringLiteral("Mailto:comenzi@alfa-distributie.ro"));
    QCOMPARE(fx.shell().calls()[0].verb, QStringLiteral("open"));
    QVERIFY(fx.shell().calls()[1].file.endsWith(QStringLiteral("/ONRCPortalWeb/ONRCPortal.portal")));
}

void TestFrmPartenerForma::detailsButtonsFollowTheSetting()
{
    TfrmPartenerForma* forma = frmPartenerForma();
    forma->incarca(QStringLiteral("ALFA DISTRIBUTIE SRL"));
    // A child widget counts as visible only when its window is shown, so without this the four
    // negative checks would pass for the wrong reason. Conturi Bancare, which must be visible,
    // guards against that.
    forma->show();
    QVERIFY(!forma->buton(QStringLiteral("Limita de Creditare"))->isVisible());
    QVERIFY(!forma->buton(QStringLiteral("Delegati"))->isVisible());
    QVERIFY(!forma->buton(QStringLiteral("OpenApi"))->isVisible());
    QVERIFY(!forma->buton(QStringLiteral("M. FinanteVechi"))->isVisible());
    QVERIFY(forma->buton(QStringLiteral("Conturi Bancare"))->isVisible());
    forma->close();
    // Changed while the form is closed. The buttons have to follow at the next show, with no new
    // form and no reload of the partner.
    core::gAfisareDetaliiPartener = true;
    forma->show();
    QVERIFY(forma->buton(QStringLiteral("Limita de Creditare"))->isVisible());
    QVERIFY(forma->buton(QStringLiteral("Delegati"))->isVisible());
    forma->close();
}

void TestFrmPartenerForma::closeIsRefusedWhileEditing()
{
    TfrmPartenerForma* forma = frmPartenerForma();
    forma->incarca(QStringLiteral("ALFA DISTRIBUTIE SRL"));
    forma->show();
    forma->editare();
    forma->close();
    // close has no effect while the row is in edit: the form stays open and shows the same message
    // as the refused take-over. Once the row is saved, the second close goes through.
    QVERIFY(forma->isVisible());
    QCOMPARE(fx.dialogs().messages(), QStringList{"Apasati Commit sau RollBack.."});
    tasteaza(forma, forma->edit(QStringLiteral("telefon")), QStringLiteral("021 999 99 99"));
    forma->salvare();
    forma->close();
    QVERIFY(!forma->isVisible());
    QCOMPARE(
        fx.scalar(QStringLiteral("select telefon from partener where partener = 'ALFA DISTRIBUTIE SRL'")).toString(),
        QStringLiteral("021 999 99 99"));
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here,
// after the class.
YRK_TEST_MAIN(TestFrmPartenerForma)
#include "tst_frmpartenerforma.moc"
