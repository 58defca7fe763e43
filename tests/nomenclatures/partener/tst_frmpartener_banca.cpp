// The partner's bank accounts: the IBAN warning that never refuses, the
// accounts of the partner named last, discontinued accounts hidden by the
// grid's filter, the close guard.

#include "partenerfixture.h"

#include "nomenclatures/partener/satelitpartener.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"

#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures::partener;

class TestFrmPartener_Banca : public QObject {
    Q_OBJECT

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void ibanWarnsButSaves_data();
    void ibanWarnsButSaves();
    void listsThePartnerNamedLast();
    void closeRefusedWithAPendingRow();

private:
    TfrmPartener_Banca* arata(const QString& partener);
    test::PartenerFixture fx;
};

// Names the partner through the chooser context before the form is shown. form() hands back the
// registered screen, so a second call changes the partner of a screen that was used before.
TfrmPartener_Banca* TestFrmPartener_Banca::arata(const QString& partener)
{
    auto* f = static_cast<TfrmPartener_Banca*>(fx.form(QStringLiteral("TfrmPartener_Banca")));
    f->setChooserContext({{QStringLiteral("vPartener"), partener}});
    f->show();
    return f;
}

void TestFrmPartener_Banca::ibanWarnsButSaves_data()
{
    QTest::addColumn<QString>("cont");
    QTest::addColumn<bool>("avertizare");
    QTest::newRow("valid Romanian") << "RO45INGB0000999900112233" << false;
    QTest::newRow("valid in lower case") << "ro45ingb0000999900112233" << false;
    QTest::newRow("valid German") << "DE89370400440532013000" << false;
    // Differs from the first row in the check digits alone, 46 in place of 45, so a test of length
    // and shape would let it pass.
    QTest::newRow("check digits wrong") << "RO46INGB0000999900112233" << true;
    // One digit short: 23 characters where the valid Romanian number has 24. The German one is
    // valid with 22, so the expected length depends on the country.
    QTest::newRow("Romanian too short") << "RO45INGB000099990011223" << true;
    QTest::newRow("not an IBAN") << "1234567890" << true;
}

void TestFrmPartener_Banca::ibanWarnsButSaves()
{
    QFETCH(QString, cont);
    QFETCH(bool, avertizare);
    TfrmPartener_Banca* f = arata(QStringLiteral("BETA IMPORT SRL"));
    db::Dataset* ds = f->dsPartenerBanca();
    // A new row must arrive with the partner from the context and both flags set to false, before
    // the test fills in anything.
    ds->append();
    QCOMPARE(ds->value(QStringLiteral("partener")).toString(), QStringLiteral("BETA IMPORT SRL"));
    QCOMPARE(ds->value(QStringLiteral("discontinued")).toBool(), false);
    QCOMPARE(ds->value(QStringLiteral("da_nu_implicit")).toBool(), false);
    ds->setValue(QStringLiteral("banca"), QStringLiteral("ING Bank Bucuresti"));
    ds->setValue(QStringLiteral("cont_banca"), cont);
    // Checked before post: the warning comes from setting the field, not from saving the row. A
    // valid number must leave the message list empty.
    QCOMPARE(fx.dialogs().messages(), avertizare ? QStringList{"IBAN-ul introdus este incorect!"} : QStringList{});
    ds->post();
    // Leaves out the account BETA IMPORT SRL already has, so the new one remains. It is compared
    // with the text as entered, so the lower-case number must be stored in lower case.
    QCOMPARE(fx.column(QStringLiteral("select cont_banca from partener_banca where partener = 'BETA IMPORT SRL' "
                                      "and cont_banca <> 'RO12BTRL0000000000000000'")),
             QStringList{cont});
    f->close();
}

void TestFrmPartener_Banca::listsThePartnerNamedLast()
{
    TfrmPartener_Banca* f = arata(QStringLiteral("ALFA DISTRIBUTIE SRL"));
    // The filter is on when the screen opens and hides one of the partner's three accounts.
    // Switching it off brings the count from 2 to 3.
    QCOMPARE(test::gridColumn(f, QStringLiteral("cont_banca")),
             (QStringList{"RO07RNCB0082044123450099", "RO45BTRLRONCRT0099887701"}));
    f->grid()->setFilterActive(false);
    QCOMPARE(test::gridColumn(f, QStringLiteral("cont_banca")).size(), 3);
    // Put back on because the same screen is used next for another partner.
    f->grid()->setFilterActive(true);
    f->close();
    f = arata(QStringLiteral("EUROTECH GMBH"));
    QCOMPARE(test::gridColumn(f, QStringLiteral("cont_banca")), QStringList{"DE89370400440532013000"});

    // Clearing a number runs the check on the empty value.
    f->dsPartenerBanca()->edit();
    f->dsPartenerBanca()->setValue(QStringLiteral("cont_banca"), QVariant());
    QCOMPARE(fx.dialogs().messages(), QStringList{"IBAN-ul introdus este incorect!"});
    // Drops the pending edit; with it still open the close below would be refused.
    f->dsPartenerBanca()->cancel();
    f->close();
}

void TestFrmPartener_Banca::closeRefusedWithAPendingRow()
{
    TfrmPartener_Banca* f = arata(QStringLiteral("BETA IMPORT SRL"));
    // Appending is enough to make the row pending, even with no field filled in by the user.
    f->dsPartenerBanca()->append();
    f->close();
    QVERIFY(f->isVisible());
    // The refusal is a message plus a form that stays visible. Once the row is cancelled, the same
    // close() goes through.
    QCOMPARE(fx.dialogs().messages(), QStringList{"Tastati Commit sau RollBack.."});
    f->dsPartenerBanca()->cancel();
    f->close();
    QVERIFY(!f->isVisible());
}

YRK_TEST_MAIN(TestFrmPartener_Banca)
#include "tst_frmpartener_banca.moc"
