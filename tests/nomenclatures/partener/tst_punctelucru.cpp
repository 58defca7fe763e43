// Work points and contacts: a picker opened for a document's partner lists
// that partner's points whatever partner the detail form holds; new rows
// belong to the partner named by the caller; the whole-table picker lists
// every partner's points.

#include "partenerfixture.h"

#include "nomenclatures/chooser.h"
#include "nomenclatures/partener/frmpartenerforma.h"
#include "nomenclatures/partener/satelitpartener.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"

#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures::partener;
using yrk::test::whenModal;

// The tests follow one pattern: whenModal() registers what to do in a screen, then choose() opens
// that screen, and the handler runs while choose() is waiting. The handler ends the screen with
// pressOk(), which makes choose() return the current row, or with close(), which makes it return
// nothing. Registering the handler after choose() would be too late.
class TestPuncteLucru : public QObject {
    Q_OBJECT

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void documentPickerListsTheDocumentsPartner_data();
    void documentPickerListsTheDocumentsPartner();
    void newWorkPointBelongsToTheNamedPartner();
    void wholeTablePickerListsEveryPartner();
    void newContactIsNumberedAndDated();

private:
    // Shared by the tests but set up and torn down around each one, data rows included, so rows
    // added by one test are not seen by the next.
    test::PartenerFixture fx;
};

// Both screens list one partner's points, but the caller names the partner under a different key:
// partener for the first, vPartener for the second.
void TestPuncteLucru::documentPickerListsTheDocumentsPartner_data()
{
    QTest::addColumn<QString>("ecran");
    QTest::addColumn<QString>("cheie");
    QTest::newRow("linked form") << "TfrmPartener_Punct_Lucru_Partener"
                                 << "partener";
    QTest::newRow("form by vPartener") << "TfrmPartenerPunctLucru"
                                       << "vPartener";
}

void TestPuncteLucru::documentPickerListsTheDocumentsPartner()
{
    QFETCH(QString, ecran);
    QFETCH(QString, cheie);
    // The user last looked at another partner in the detail form.
    frmPartenerForma()->incarca(QStringLiteral("ALFA DISTRIBUTIE SRL"));

    // Filled by the handler while choose() runs, hence captured by reference.
    QStringList listat;
    whenModal(ecran, [&](ui::Form* f) {
        auto* form = static_cast<nomenclatures::NomenclatureForm*>(f);
        // Read before OK is pressed, while the screen still shows its rows.
        listat = test::gridColumn(form, QStringLiteral("partener_punct_lucru"));
        // Moves to the second of the two rows, so that the result proves the current row is
        // returned and not simply the first.
        form->grid()->last();
        form->pressOk();
    });
    const auto ales = nomenclatures::choose(ecran, {{cheie, QStringLiteral("GAMMA RETAIL SRL")}});
    // Depozit Chitila belongs to ALFA DISTRIBUTIE SRL, the partner loaded in the detail form; it
    // would be listed here if the picker followed that form.
    QCOMPARE(listat, (QStringList{"Magazin Burdujeni", "Magazin Centru"}));
    // Checked before the result is dereferenced below.
    QVERIFY(ales);
    QCOMPARE(ales->value("partener_punct_lucru").toString(), QStringLiteral("Magazin Centru"));
    QCOMPARE(ales->value("partener").toString(), QStringLiteral("GAMMA RETAIL SRL"));
}

// The handler types only the name of the point. The partner and the discontinued flag have to be
// filled in by the screen, and the partner must come from the caller's context, not from the
// detail form.
void TestPuncteLucru::newWorkPointBelongsToTheNamedPartner()
{
    frmPartenerForma()->incarca(QStringLiteral("ALFA DISTRIBUTIE SRL"));
    whenModal("TfrmPartener_Punct_Lucru_Partener", [](ui::Form* f) {
        db::Dataset* ds = static_cast<nomenclatures::NomenclatureForm*>(f)->dataset();
        ds->append();
        ds->setValue(QStringLiteral("partener_punct_lucru"), QStringLiteral("Depozit Nou"));
        ds->post();
        // The row is already posted, so the screen can be closed without choosing anything.
        f->close();
    });
    nomenclatures::choose(QStringLiteral("TfrmPartener_Punct_Lucru_Partener"),
                          {{QStringLiteral("partener"), QStringLiteral("GAMMA RETAIL SRL")}});
    // In SQL a null makes the whole concatenation null, so this one text checks that both columns
    // are filled. The list of one element also checks that a single row was added.
    QCOMPARE(fx.column(QStringLiteral("select partener || '|' || discontinued from partener_punct_lucru "
                                      "where partener_punct_lucru = 'Depozit Nou'")),
             QStringList{"GAMMA RETAIL SRL|false"});
}

void TestPuncteLucru::wholeTablePickerListsEveryPartner()
{
    QStringList puncte, parteneri;
    whenModal("TfrmPartener_punct_lucru", [&](ui::Form* f) {
        auto* form = static_cast<nomenclatures::NomenclatureForm*>(f);
        puncte = test::gridColumn(form, QStringLiteral("partener_punct_lucru"));
        parteneri = test::gridColumn(form, QStringLiteral("partener"));
        f->close();
    });
    // No context is passed, so the list is not narrowed to a partner. Closing without OK gives an
    // empty result.
    QVERIFY(!nomenclatures::choose(QStringLiteral("TfrmPartener_punct_lucru")));
    QCOMPARE(puncte, (QStringList{"Depozit Chitila", "Magazin Burdujeni", "Magazin Centru"}));
    // Same order as the points above: the first belongs to ALFA DISTRIBUTIE SRL, the other two to
    // GAMMA RETAIL SRL.
    QCOMPARE(parteneri, (QStringList{"ALFA DISTRIBUTIE SRL", "GAMMA RETAIL SRL", "GAMMA RETAIL SRL"}));
}

// Only the name and the e-mail address are typed; partener, scv and data_ins have to be supplied
// on the way to the table.
void TestPuncteLucru::newContactIsNumberedAndDated()
{
    whenModal("TfrmPartenerContact", [](ui::Form* f) {
        auto* form = static_cast<TfrmPartenerContact*>(f);
        db::Dataset* ds = form->dsPartenerContact();
        ds->append();
        ds->setValue(QStringLiteral("persoana_contact"), QStringLiteral("Ionescu Vlad"));
        ds->setValue(QStringLiteral("email_adr"), QStringLiteral("vlad@gamma-retail.ro"));
        ds->post();
        // Called after the post, with the new contact as current row, since the address is taken
        // from there.
        form->mailto();
        form->pressOk();
    });
    const auto ales = nomenclatures::choose(QStringLiteral("TfrmPartenerContact"),
                                            {{QStringLiteral("partener"), QStringLiteral("GAMMA RETAIL SRL")}});
    QVERIFY(ales);
    QCOMPARE(ales->value("persoana_contact").toString(), QStringLiteral("Ionescu Vlad"));
    // One text for three columns: the partner from the context, then the number 2 and the date
    // 2024-03-15, neither of which the handler sets.
    QCOMPARE(fx.column(QStringLiteral("select partener || '|' || scv || '|' || data_ins from partener_contact "
                                      "where persoana_contact = 'Ionescu Vlad'")),
             QStringList{"GAMMA RETAIL SRL|2|2024-03-15"});
    // The fixture's shell records the request, so the test can check that there was exactly one
    // and what it asked to open.
    QCOMPARE(fx.shell().calls().size(), 1);
    QCOMPARE(fx.shell().calls().first().file, QStringLiteral("Mailto:vlad@gamma-retail.ro"));
}

YRK_TEST_MAIN(TestPuncteLucru)
#include "tst_punctelucru.moc"
