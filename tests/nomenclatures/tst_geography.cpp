// Counties, localities and the address lookup, VAT rates, countries and
// banks: what each of these screens does beyond the common shape.

#include "nomfixture.h"

#include "nomenclatures/frmtara.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures;
using yrk::test::gridColumn;

namespace {

// The county code the address lookup shows for each locality, "loc=code".
QStringList codesOf(NomenclatureForm* f, const QStringList& localities)
{
    // Pairs two columns of the same grid by position: the index of the locality in names picks its
    // code from values. indexOf gives the first match, and -1 for a locality not listed, for which
    // value() returns an empty string, so the result is "loc=" just as for a listed locality
    // without a code.
    QStringList codes;
    const QStringList names = gridColumn(f, "localitate");
    const QStringList values = gridColumn(f, "cod_judet");
    for (const QString& l : localities)
        codes << l + u'=' + values.value(names.indexOf(l));
    return codes;
}

} // namespace

class TstGeography : public QObject {
    Q_OBJECT
    test::NomFixture fx;

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void addressLookupGivesOneCodePerCountyWhateverItsLetterCase()
    {
        // A second county that differs from Prahova only in letter case and has the same code. A
        // plain match that ignores case would list each locality of that county twice.
        fx.exec("insert into judet (judet, zona, cod_judet) values ('PRAHOVA', 'Muntenia', 'PH')");
        NomenclatureForm* f = fx.form("Tfrmlocalitate_judet_tara");
        f->show();
        // codesOf() looks at the first match only, so doubled localities show up here: the grid
        // must have as many rows as the table.
        QCOMPARE(f->grid()->recordCount(), fx.scalar("select count(*) from localitate_judet_tara").toInt());
        QCOMPARE(codesOf(f, {"Ploiesti", "Campina", "Sinaia"}),
                 (QStringList{"Ploiesti=PH", "Campina=PH", "Sinaia=PH"}));
        QVERIFY(f->dataset()->isReadOnly());
    }

    // The lookup keeps the locality and leaves its code empty when no active county answers for
    // it. Iasi, whose county is untouched, shows that the other codes still arrive.
    void addressLookupShowsNoCodeForAMissingOrInactiveCounty()
    {
        // Done before show(), which is when the lookup reads its rows.
        fx.exec("update judet set discontinued = true where judet = 'Timis'");
        NomenclatureForm* f = fx.form("Tfrmlocalitate_judet_tara");
        f->show();
        QCOMPARE(codesOf(f, {"Timisoara", "Lugoj", "Chisinau", "Iasi"}),
                 (QStringList{"Timisoara=", "Lugoj=", "Chisinau=", "Iasi=IS"}));
    }

    void vatRatesStaySortedAndAnInactiveOneLeavesTheChooser()
    {
        NomenclatureForm* f = fx.form("TfrmTVA");
        f->show();
        // the reduced rate and the books' share 11 % from 01.08.2025: one row each
        QCOMPARE(gridColumn(f, "proc_tva"), (QStringList{"0", "5", "9", "11", "11", "19", "21"}));
        // locate() makes the 5 % row current, and edit() and post() then work on that row.
        QVERIFY(f->dataset()->locate("proc_tva", 5));
        f->dataset()->edit();
        f->dataset()->setValue("discontinued", true);
        f->dataset()->post();
        // The posted row leaves the grid without a reload, and the remaining rates keep their
        // order.
        QCOMPARE(gridColumn(f, "proc_tva"), (QStringList{"0", "9", "11", "11", "19", "21"}));
    }

    void aNewVatRateStartsActive()
    {
        NomenclatureForm* f = fx.form("TfrmTVA");
        f->show();
        // The default is there right after the append, before anything is typed or posted. The
        // query at the end checks that the stored row has it too.
        f->grid()->appendRecord();
        QCOMPARE(f->dataset()->value("discontinued"), QVariant(false));
        f->dataset()->setValue("proc_tva", 15);
        f->dataset()->post();
        QCOMPARE(fx.scalar("select discontinued from tva where proc_tva = 15").toBool(), false);
    }

    // Both screens refuse in the same situation; only the first word of the message differs.
    void countriesRefuseToCloseWithTheSharedWordingCountiesWithTheirOwn_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("message");
        QTest::newRow("countries") << "TfrmTara"
                                   << "Tastati Commit sau RollBack..";
        QTest::newRow("counties") << "TfrmJudet"
                                  << "Apasati Commit sau RollBack..";
    }
    void countriesRefuseToCloseWithTheSharedWordingCountiesWithTheirOwn()
    {
        QFETCH(QString, screen);
        QFETCH(QString, message);
        NomenclatureForm* f = fx.form(screen);
        f->show();
        // An inserted row with nothing typed is enough for both guards to refuse.
        f->grid()->insertRecord();
        QVERIFY(!f->close());
        // Comparing the whole list also proves that the refusal is told once.
        QCOMPARE(fx.dialogs().messages(), QStringList{message});
    }

    void countryLinksOpenTheirPagesThroughTheShell()
    {
        NomenclatureForm* f = fx.form("TfrmTara");
        f->show();
        auto* help = f->findChild<QLabel*>("labelYRKhelp");
        auto* iso = f->findChild<QLabel*>("labelISO");
        QCOMPARE(help->text().contains(" help "), true);
        QVERIFY(iso->text().contains(" Codificare ISO a tarilor "));
        // Emitting the label's signal stands for a click on the link, so the test does not depend
        // on where the link is drawn.
        emit help->linkActivated(TfrmTara::helpAddress());
        emit iso->linkActivated(TfrmTara::isoCodesAddress());
        // The fixture's shell records the calls in order: help first, then the ISO page. Only the
        // end of each address is compared.
        QCOMPARE(fx.shell().calls().size(), 2);
        QCOMPARE(fx.shell().calls()[0].verb, QString("open"));
        QVERIFY(fx.shell().calls()[0].file.endsWith("help_yrk/frmTara.htm"));
        QVERIFY(fx.shell().calls()[1].file.endsWith("wiki/ISO_3166-1"));
    }

    void bankSearchHasTheFocusAndFiltersTheNamesByTheirBeginning()
    {
        NomenclatureForm* f = fx.form("TfrmBanca");
        f->show();
        // focusWidget() is null while no window of the application is active, so the focus can be
        // checked only after this wait.
        QVERIFY(QTest::qWaitForWindowActive(f));
        auto* box = f->findChild<QLineEdit*>("cxTextEdit1");
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClicks(box, "banca t");
        QCOMPARE(gridColumn(f, "banca"),
                 (QStringList{"Banca Transilvania Sucursala Bucuresti", "Banca Transilvania Sucursala Ploiesti"}));
        // Typed after the earlier text, which makes it "banca tx"; no bank begins so.
        QTest::keyClicks(box, "x");
        QCOMPARE(f->grid()->recordCount(), 0);
    }

    void streetsAreKeptOnTheOlderConnection()
    {
        NomenclatureForm* f = fx.form("TfrmStrada");
        f->show();
        // The connection is recognised by its object name, so renaming that object breaks this
        // check.
        QCOMPARE(f->dataset()->connection()->objectName(), QString("conYRK"));
        QCOMPARE(gridColumn(f, "strada").mid(0, 3), (QStringList{"Bd. Unirii", "Calea Victoriei", "Str. Fabricii"}));
        // Added behind the form's back while its list is loaded. Closing and showing it again must
        // read the table anew, and "Aleea" sorts before "Bd. Unirii", so the new street comes
        // first.
        fx.exec("insert into strada (localit, strada) values ('Bucuresti', 'Aleea Alunului')");
        f->close();
        f->show();
        QCOMPARE(gridColumn(f, "strada").first(), QString("Aleea Alunului"));
    }
};

YRK_TEST_MAIN(TstGeography)
#include "tst_geography.moc"
