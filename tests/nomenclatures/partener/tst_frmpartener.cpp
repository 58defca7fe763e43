// The partner list and picker: the search (bound values, wildcards kept),
// the quick filter, the picker's answer on Ok and on Cancel, a name with an
// apostrophe searched and picked, and the detail form opened read-only.

#include "partenerfixture.h"

#include "core/globals.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/partener/frmpartener.h"
#include "nomenclatures/partener/frmpartenerforma.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridmodel.h"
#include "support/testmain.h"

#include <QLabel>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures::partener;
using yrk::test::whenModal;

namespace {

// The active partners whose name ends in SRL, in the order the grid lists them. The order counts:
// the picker test takes a name's index here as the number of rows to step down. OMEGA VECHI SRL is
// left out because it is discontinued.
const QStringList kActiviSrl = {"ALFA DISTRIBUTIE SRL", "BETA IMPORT SRL",     "CHRISTIAN TOUR SRL",
                                "DELTA CONSTRUCT SRL",  "GAMMA RETAIL SRL",    "GULLIVER TRAVEL SRL",
                                "O'BRIEN TRADING SRL",  "PARALELA 45 SRL",     "PLANITOUR SRL",
                                "PROMT SERVICE SRL",    "ZIZERAD SERVICII SRL"};

// Goes through view positions, so rows hidden by the quick filter are missing here even though the
// dataset still holds them.
QStringList gridPartners(TfrmPartener* lista)
{
    grid::DataGrid* g = lista->grid();
    const int column = g->columnOfField(QStringLiteral("partener"));
    QStringList values;
    for (int p = 0; p < g->recordCount(); ++p)
        values << g->model()->displayText(g->model()->datasetRowAt(p), column);
    return values;
}

// Sets all four criteria on every call, so nothing from an earlier search on the same screen leaks
// into this one, and then runs the search. With the defaults it looks for active partners whose
// name starts with the text.
void cauta(TfrmPartener* lista, const QString& text, const QString& pozitie = QStringLiteral("Inceput"),
           const QString& coloana = QStringLiteral("partener"), bool activ = true)
{
    lista->setColoana(coloana);
    lista->setPozitie(pozitie);
    lista->setActiv(activ);
    lista->setTextCautare(text);
    lista->cauta();
}

} // namespace

// QtTest runs init() and cleanup() around each data row as well as each plain test, so every row
// of search_data starts from a fresh database and newly created forms.
class TestFrmPartener : public QObject {
    Q_OBJECT

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void search_data();
    void search();
    void quickFilterNarrowsTheLoadedRows();
    void pickerReturnsTheChosenPartner();
    void pickerReturnsNothing_data();
    void pickerReturnsNothing();
    void apostropheIsSearchedAndPicked();
    void detailOpensReadOnlyWithoutTheRight();
    void pickerKeepsThePreviousSearch();

private:
    test::PartenerFixture fx;
};

void TestFrmPartener::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pozitie");
    QTest::addColumn<QString>("coloana");
    QTest::addColumn<bool>("activ");
    QTest::addColumn<QStringList>("parteneri");
    QTest::newRow("start, any case") << "alfa"
                                     << "Inceput"
                                     << "partener" << true << QStringList{"ALFA DISTRIBUTIE SRL"};
    QTest::newRow("end") << "srl"
                         << "Sfarsit"
                         << "partener" << true << kActiviSrl;
    // The flag picks one group or the other: with false the active SRL partners disappear and the
    // discontinued one is left.
    QTest::newRow("end, discontinued") << "SRL"
                                       << "Sfarsit"
                                       << "partener" << false << QStringList{"OMEGA VECHI SRL"};
    QTest::newRow("middle") << "ion"
                            << "Mijloc"
                            << "partener" << true << QStringList{"POPESCU ION"};
    // POPESCU ION ends in "ION", so the row above finds him, but with the trailing blank kept
    // nothing matches. Trimming the search text would break this row.
    QTest::newRow("blank kept") << "ion "
                                << "Mijloc"
                                << "partener" << true << QStringList{};
    // The underscore stands for exactly one character, so "_e" at the start fits BETA and DELTA,
    // whose second letter is E.
    QTest::newRow("underscore is a wildcard")
        << "_e"
        << "Inceput"
        << "partener" << true << QStringList{"BETA IMPORT SRL", "DELTA CONSTRUCT SRL"};
    // The percent sign spans any run of characters: A, then anything, then SRL, which fits ALFA
    // DISTRIBUTIE SRL.
    QTest::newRow("percent is a wildcard") << "a%srl"
                                           << "Inceput"
                                           << "partener" << true << QStringList{"ALFA DISTRIBUTIE SRL"};
    // The criterion is now the code and not the name, so TAROM SA comes in, while BETA IMPORT SRL,
    // present in the name search for "srl", drops out.
    QTest::newRow("fiscal code") << "ro"
                                 << "Inceput"
                                 << "cod_cci" << true << QStringList{"ALFA DISTRIBUTIE SRL", "CHRISTIAN TOUR SRL",
                                                                     "DELTA CONSTRUCT SRL",  "GAMMA RETAIL SRL",
                                                                     "GULLIVER TRAVEL SRL",  "O'BRIEN TRADING SRL",
                                                                     "PARALELA 45 SRL",      "PLANITOUR SRL",
                                                                     "PROMT SERVICE SRL",    "TAROM SA",
                                                                     "ZIZERAD SERVICII SRL"};
    QTest::newRow("fiscal code, middle") << "4520"
                                         << "Mijloc"
                                         << "cod_cci" << true << QStringList{"DELTA CONSTRUCT SRL"};
    QTest::newRow("quote in the text") << "o'b"
                                       << "Inceput"
                                       << "partener" << true << QStringList{"O'BRIEN TRADING SRL"};
    // Taken as a bound value, the whole text is one fragment to look for, and no partner's name
    // contains it, hence the empty list.
    QTest::newRow("quote cannot widen the search") << "x' or '1'='1"
                                                   << "Mijloc"
                                                   << "partener" << true << QStringList{};
}

void TestFrmPartener::search()
{
    QFETCH(QString, text);
    QFETCH(QString, pozitie);
    QFETCH(QString, coloana);
    QFETCH(bool, activ);
    QFETCH(QStringList, parteneri);
    TfrmPartener* lista = frmPartener();
    cauta(lista, text, pozitie, coloana, activ);
    // Compares order as well as content, so a change in the list's sorting fails here too.
    QCOMPARE(gridPartners(lista), parteneri);
}

void TestFrmPartener::quickFilterNarrowsTheLoadedRows()
{
    TfrmPartener* lista = frmPartener();
    lista->query();
    // every partner of the company is loaded
    const int toti = fx.scalar("select count(*) from partener").toInt();
    QCOMPARE(gridPartners(lista).size(), toti);
    // The quick filter ignores the blanks around its text and the letter case, unlike the search,
    // where a trailing blank counts.
    lista->setFiltru(QStringLiteral("  gamma "));
    QCOMPARE(gridPartners(lista), QStringList{"GAMMA RETAIL SRL"});
    // The filter matches inside the name: both POPESCU and VASILESCU contain "ESCU", neither
    // starts with it.
    lista->setFiltru(QStringLiteral("ESCU"));
    QCOMPARE(gridPartners(lista), (QStringList{"POPESCU ION", "VASILESCU ANA"}));
    lista->setFiltru(QString());
    QCOMPARE(gridPartners(lista).size(), toti);
    QCOMPARE(lista->dsPartener->recordCount(), toti); // no query ran
}

void TestFrmPartener::pickerReturnsTheChosenPartner()
{
    QStringList listat;
    // Armed before alegePartener, which does not return until the form closes. The action runs
    // during that call, so capturing the local variables by reference is sound.
    whenModal("TfrmPartener", [&](ui::Form* f) {
        auto* lista = static_cast<TfrmPartener*>(f);
        cauta(lista, QStringLiteral("srl"), QStringLiteral("Sfarsit"));
        listat = gridPartners(lista);
        lista->grid()->first();
        // O'BRIEN TRADING SRL has index 6 in kActiviSrl, so six steps from the first row land on
        // it, the seventh. This holds as long as the grid shows exactly that list, which the
        // comparison after the call confirms.
        for (int i = kActiviSrl.indexOf(QStringLiteral("O'BRIEN TRADING SRL")); i > 0; --i)
            lista->grid()->next();
        lista->pressOk();
    });
    const std::optional<QVariantMap> ales = alegePartener(QStringLiteral("furnizor"));
    QCOMPARE(listat, kActiviSrl);
    QVERIFY(ales);
    QCOMPARE(ales->value("partener").toString(), QStringLiteral("O'BRIEN TRADING SRL"));
    // The answer carries more than the name: callers also get the default currency, payment term
    // and e-mail address from the partner's record.
    QCOMPARE(ales->value("moneda_default").toString(), QStringLiteral("Lei"));
    QCOMPARE(ales->value("nr_zile_scadenta_default").toInt(), 60);
    QCOMPARE(ales->value("email_adr").toString(), QStringLiteral("sales@obrien.ro"));
    QCOMPARE(frmPartener()->lblSourceForm->text(), QStringLiteral("furnizor"));
    // Callers that read the detail form's dataset find the same partner.
    QCOMPARE(frmPartenerForma()->dsPartener->value(QStringLiteral("partener")).toString(),
             QStringLiteral("O'BRIEN TRADING SRL"));

    // The chooser protocol gives the same row, with the caller's tag.
    QString eticheta;
    whenModal("TfrmPartener", [&](ui::Form* f) {
        auto* lista = static_cast<TfrmPartener*>(f);
        // Read while the picker is open, to show that the tag handed to choose() is in place by
        // the time the user sees the form.
        eticheta = lista->lblSourceForm->text();
        // No row is moved to here: Ok returns the row that is current after the search, EUROTECH
        // GMBH.
        cauta(lista, QStringLiteral("euro"));
        lista->pressOk();
    });
    const std::optional<QVariantMap> producator = nomenclatures::choose(
        QStringLiteral("TfrmPartener"), {{QStringLiteral("lblSourceForm"), QStringLiteral("producator")}});
    QCOMPARE(eticheta, QStringLiteral("producator"));
    QVERIFY(producator);
    QCOMPARE(producator->value("partener").toString(), QStringLiteral("EUROTECH GMBH"));
}

void TestFrmPartener::pickerReturnsNothing_data()
{
    QTest::addColumn<QString>("cum");
    QTest::newRow("close box") << "inchidere";
    QTest::newRow("Ok on an empty list") << "ok gol";
}

void TestFrmPartener::pickerReturnsNothing()
{
    QFETCH(QString, cum);
    // Leaves a partner in the detail form's dataset beforehand, so a picker that answered from
    // that dataset without a choice having been made would return BETA IMPORT SRL and fail the
    // test.
    frmPartenerForma()->incarca(QStringLiteral("BETA IMPORT SRL"));
    whenModal("TfrmPartener", [cum](ui::Form* f) {
        auto* lista = static_cast<TfrmPartener*>(f);
        if (cum == QLatin1String("inchidere")) {
            // The list has a current row when the form is closed, so the empty answer comes from
            // closing and not from an empty list.
            cauta(lista, QStringLiteral("alfa"));
            f->close();
        } else {
            // Matches no partner, so Ok is pressed with no row to return. The picker must still
            // close, give no answer and show no message.
            cauta(lista, QStringLiteral("nimeni"));
            lista->pressOk();
        }
    });
    QVERIFY(!alegePartener(QStringLiteral("furnizor")));
    QVERIFY(fx.dialogs().messages().isEmpty());
}

void TestFrmPartener::apostropheIsSearchedAndPicked()
{
    whenModal("TfrmPartener", [](ui::Form* f) {
        auto* lista = static_cast<TfrmPartener*>(f);
        cauta(lista, QStringLiteral("'brien"), QStringLiteral("Mijloc"));
        lista->pressOk();
    });
    const std::optional<QVariantMap> ales = alegePartener();
    QVERIFY(ales);
    QCOMPARE(ales->value("partener").toString(), QStringLiteral("O'BRIEN TRADING SRL"));
    QCOMPARE(ales->value("cod_cci").toString(), QStringLiteral("RO28601426"));
}

void TestFrmPartener::detailOpensReadOnlyWithoutTheRight()
{
    TfrmPartener* lista = frmPartener();
    cauta(lista, QStringLiteral("beta"));
    // Starts as false so that the later check on true can pass only if the action ran and found
    // the dataset read-only. The second opening then has to turn the value back to false.
    bool readOnly = false;
    QString partener;
    whenModal("TfrmPartenerForma", [&](ui::Form* f) {
        auto* forma = static_cast<TfrmPartenerForma*>(f);
        readOnly = forma->dsPartener->isReadOnly();
        partener = forma->partenerCurent();
        f->close();
    });
    // The right is a global that the opening of the detail form obeys. It is changed between two
    // openings, which shows that it is looked at afresh each time; tearDown resets the globals.
    core::gAdaugarePartener = false;
    lista->detaliuAdaugare();
    QVERIFY(readOnly);
    QCOMPARE(partener, QStringLiteral("BETA IMPORT SRL"));

    whenModal("TfrmPartenerForma", [&](ui::Form* f) {
        readOnly = static_cast<TfrmPartenerForma*>(f)->dsPartener->isReadOnly();
        f->close();
    });
    core::gAdaugarePartener = true;
    lista->detaliuAdaugare();
    QVERIFY(!readOnly);
}

void TestFrmPartener::pickerKeepsThePreviousSearch()
{
    whenModal("TfrmPartener", [](ui::Form* f) {
        auto* lista = static_cast<TfrmPartener*>(f);
        // Leaves both a search and a quick filter behind before closing without a choice; the
        // second picker runs neither and just reads the grid.
        cauta(lista, QStringLiteral("srl"), QStringLiteral("Sfarsit"));
        lista->setFiltru(QStringLiteral("ta"));
        f->close();
    });
    alegePartener();
    QStringList vazut;
    whenModal("TfrmPartener", [&](ui::Form* f) {
        vazut = gridPartners(static_cast<TfrmPartener*>(f));
        f->close();
    });
    alegePartener();
    // Both settings survived. "ta" occurs in BETA, DELTA and RETAIL; TAROM SA is active and
    // contains it too, so its absence shows that the search on names ending in "srl" is still in
    // force and not just the filter.
    QCOMPARE(vazut, (QStringList{"BETA IMPORT SRL", "DELTA CONSTRUCT SRL", "GAMMA RETAIL SRL"}));
}

YRK_TEST_MAIN(TestFrmPartener)
#include "tst_frmpartener.moc"
