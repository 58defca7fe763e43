// The partner's turnover history: every change and deletion leaves one audit
// row written with the change itself; a change that fails leaves none.

#include "partenerfixture.h"

#include "core/globals.h"
#include "nomenclatures/partener/frmpartenercifraafaceri.h"
#include "nomenclatures/partener/frmpartenerforma.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "support/testmain.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures::partener;

namespace {

// Flattens each audit row to one text with "|" between the fields, oldest first. The fixed
// timestamp format keeps the result independent of the session's date style. A NULL in any field
// makes the whole text NULL, which column() reports as "<null>".
const QString kAudit = QStringLiteral(
    "select to_char(data_actiune, 'YYYY-MM-DD HH24:MI:SS') || '|' || actiune || '|' || emitent || '|' || "
    "eu_punct_lucru || '|' || obs from actiuni_baza_date order by id_actiuni_baza_date");

} // namespace

class TestFrmPartenerCifraAfaceri : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addAndDeleteEachWriteOneAuditRow();
    void failedChangeWritesNoAuditRow();
    void longNameLeavesNoRoomInTheObservation();
    void serverChangesAreNotAudited();

private:
    TfrmPartenerCifraAfaceri* arata(const QString& partener);
    test::PartenerFixture fx;
};

// The default locale is set before the fixture creates anything. The expected observations below
// write dates the Romanian way, as in 01.01.2020.
void TestFrmPartenerCifraAfaceri::init()
{
    QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    fx.setUp();
}

void TestFrmPartenerCifraAfaceri::cleanup()
{
    fx.tearDown();
    // The default locale belongs to the whole process, so it is put back, after the forms are
    // gone.
    QLocale::setDefault(QLocale::c());
}

// Unlike the bank screen, this one is told the name of a form and not of a partner: it takes the
// partner from the detail form. That form must therefore be loaded first, or the history would
// open for whatever it held before.
TfrmPartenerCifraAfaceri* TestFrmPartenerCifraAfaceri::arata(const QString& partener)
{
    frmPartenerForma()->incarca(partener);
    auto* f = static_cast<TfrmPartenerCifraAfaceri*>(fx.form(QStringLiteral("TfrmPartenerCifraAfaceri")));
    f->setChooserContext({{QStringLiteral("frm"), QStringLiteral("frmPartenerForma")}});
    f->show();
    return f;
}

void TestFrmPartenerCifraAfaceri::addAndDeleteEachWriteOneAuditRow()
{
    TfrmPartenerCifraAfaceri* f = arata(QStringLiteral("ALFA DISTRIBUTIE SRL"));
    QCOMPARE(f->casetaPartener()->text(), QStringLiteral("ALFA DISTRIBUTIE SRL"));
    QCOMPARE(test::gridColumn(f, QStringLiteral("cifra_afaceri")).size(), 1);

    db::Dataset* ds = f->dsPartenerCifraAfaceri();
    ds->append();
    QCOMPARE(ds->value(QStringLiteral("partener")).toString(), QStringLiteral("ALFA DISTRIBUTIE SRL"));
    ds->setValue(QStringLiteral("data_schimbare_plafon"), QDate(2020, 1, 1));
    ds->setValue(QStringLiteral("da_nu_tva_la_incasare"), true);
    ds->setValue(QStringLiteral("cifra_afaceri"), 1234567);
    ds->post();
    // The time is the fixed clock's and not the server's, which is what makes an exact comparison
    // possible. The observation joins partner, date, VAT flag and turnover.
    QCOMPARE(fx.column(kAudit),
             QStringList{"2024-03-15 10:30:00|adaugare/modificare in partener_cifra_afaceri|YRK|Sediu Bucuresti|"
                         "ALFA DISTRIBUTIE SRL 01.01.2020 True 1234567"});

    // Moves the clock half an hour on, so the deletion's audit row can be told from the first one
    // by its time.
    fx.clock().setNow(QDateTime(QDate(2024, 3, 15), QTime(11, 0)));
    QVERIFY(ds->locate(QStringLiteral("data_schimbare_plafon"), QDate(2020, 1, 1)));
    ds->deleteRecord();
    QCOMPARE(fx.column(kAudit).size(), 2);
    // The deleted record's values are in the observation, so they have to be gathered before the
    // record is gone.
    QCOMPARE(fx.column(kAudit).last(), QStringLiteral("2024-03-15 11:00:00|stergere in partener_cifra_afaceri|YRK|"
                                                      "Sediu Bucuresti|ALFA DISTRIBUTIE SRL 01.01.2020 True 1234567"));
    // Counts the whole table: the added row is gone and the one that was there at the start
    // remains.
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from partener_cifra_afaceri")).toInt(), 1);
    f->close();
}

void TestFrmPartenerCifraAfaceri::failedChangeWritesNoAuditRow()
{
    TfrmPartenerCifraAfaceri* f = arata(QStringLiteral("ALFA DISTRIBUTIE SRL"));
    db::Dataset* ds = f->dsPartenerCifraAfaceri();
    ds->append();
    ds->setValue(QStringLiteral("data_schimbare_plafon"), QDate(2024, 1, 1)); // the date of the row already there
    ds->setValue(QStringLiteral("cifra_afaceri"), 5);
    // The partner already has a row for this date, so the insert is refused. The audit row belongs
    // to the same change and must vanish with it.
    QVERIFY_THROWS_EXCEPTION(db::DbError, ds->post());
    QCOMPARE(fx.column(kAudit), QStringList{});
    // The refused row is still pending in the dataset and has to be dropped before moving to
    // another record.
    ds->cancel();

    // The next change is audited once, with its own values.
    QVERIFY(ds->locate(QStringLiteral("data_schimbare_plafon"), QDate(2024, 1, 1)));
    ds->edit();
    ds->setValue(QStringLiteral("da_nu_tva_la_incasare"), true);
    ds->post();
    // The turnover is 12500000, the stored value of the existing row, and not the 5 of the refused
    // one. A single row shows that nothing was held over from the failed attempt.
    QCOMPARE(fx.column(kAudit),
             QStringList{"2024-03-15 10:30:00|adaugare/modificare in partener_cifra_afaceri|YRK|Sediu Bucuresti|"
                         "ALFA DISTRIBUTIE SRL 01.01.2024 True 12500000"});
    f->close();
}

void TestFrmPartenerCifraAfaceri::longNameLeavesNoRoomInTheObservation()
{
    const QString nume = QStringLiteral("SOCIETATEA COMERCIALA CU NUME FOARTE LUNG DE 50 CH");
    // Guards the premise of the test: at exactly 50 characters the name fills the observation by
    // itself.
    QCOMPARE(nume.size(), 50);
    fx.exec(QStringLiteral("insert into partener (partener) values (:p)"), db::Params().set(QStringLiteral("p"), nume));
    TfrmPartenerCifraAfaceri* f = arata(nume);
    db::Dataset* ds = f->dsPartenerCifraAfaceri();
    ds->append();
    ds->setValue(QStringLiteral("data_schimbare_plafon"), QDate(2023, 6, 1));
    ds->setValue(QStringLiteral("cifra_afaceri"), 10);
    ds->post();
    // Date, flag and turnover are cut off without an error, and the change is still saved and
    // audited.
    QCOMPARE(fx.column(QStringLiteral("select obs from actiuni_baza_date")), QStringList{nume});
    f->close();
}

void TestFrmPartenerCifraAfaceri::serverChangesAreNotAudited()
{
    // The tax record holds the code without the "RO" prefix, while the function is called with it,
    // so the function has to match the two forms.
    fx.exec(QStringLiteral("insert into anaf_tva_incasare (cui, data, status_tva_incasare, data_inceput_tva_inc) "
                           "values ('16549219', '2024-03-01', true, '2024-02-01')"));
    QCOMPARE(fx.scalar(QStringLiteral("select o_partener_aplic_tva_la_incas_mf_yrk('RO16549219')")).toBool(), true);
    // The function adds a row dated 2024-02-01, the start of the VAT scheme, and not 2024-03-01,
    // the date of the tax record. The row of 2024-01-01 stays as it was.
    QCOMPARE(fx.column(QStringLiteral("select data_schimbare_plafon || '|' || da_nu_tva_la_incasare "
                                      "from partener_cifra_afaceri order by 1")),
             (QStringList{"2024-01-01|false", "2024-02-01|true"}));
    // The row was written inside the database without passing through the screen, and the audit
    // stays empty: auditing belongs to the screen's own saves and deletions, not to the table.
    QCOMPARE(fx.column(kAudit), QStringList{});
}

YRK_TEST_MAIN(TestFrmPartenerCifraAfaceri)
#include "tst_frmpartenercifraafaceri.moc"
