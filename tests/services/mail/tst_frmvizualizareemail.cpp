// The sent-mail log window: every statement mailing, newest first, read
// again on every show.

#include "../../nomenclatures/nomfixture.h"

#include "nomenclatures/nomenclatureform.h"
#include "services/mail/frmvizualizareemail.h"
#include "support/testmain.h"

#include <QTest>

using namespace yrk;

class TestFrmVizualizareEmail : public QObject {
    Q_OBJECT

private slots:
    // The forms are registered after the fixture is set up and before a test asks for one by its
    // name.
    void init()
    {
        fx.setUp();
        services::mail::registerForms();
    }
    void cleanup() { fx.tearDown(); }

    void listsNewestFirstAndRefreshesOnShow();

private:
    test::NomFixture fx;
};

void TestFrmVizualizareEmail::listsNewestFirstAndRefreshesOnShow()
{
    nomenclatures::NomenclatureForm* f = fx.form(QStringLiteral("TfrmVizualizareEmail"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Vizualizare email-ri trimise"));
    f->show();
    // Both columns are read in the same row order, so the "eroare" in the first place of the next
    // check belongs to BETA IMPORT SRL.
    QCOMPARE(test::gridColumn(f, QStringLiteral("partener")),
             (QStringList{"BETA IMPORT SRL", "ALFA DISTRIBUTIE SRL", "GAMMA RETAIL SRL"}));
    QCOMPARE(test::gridColumn(f, QStringLiteral("eroare")), (QStringList{"eroare", "", ""}));
    f->close();

    // Inserted behind the closed window's back. The doubled quote is SQL's way of writing the one
    // in O'BRIEN.
    fx.exec(QStringLiteral(
        "insert into cron_mail_log (data_log, lista, email_adr, partener, periodicitate) "
        "values ('2024-03-15 10:00', 'FisaFurnizor', 'sales@obrien.ro', 'O''BRIEN TRADING SRL', 'Manual')"));
    // Showing the same form again must query afresh: the new row comes first and the three earlier
    // ones make it four.
    f->show();
    QCOMPARE(test::gridColumn(f, QStringLiteral("partener")).first(), QStringLiteral("O'BRIEN TRADING SRL"));
    QCOMPARE(test::gridColumn(f, QStringLiteral("partener")).size(), 4);
    f->close();
}

YRK_TEST_MAIN(TestFrmVizualizareEmail)
#include "tst_frmvizualizareemail.moc"
