// The period of every list form of the catalogue: a period typed upside down
// (its start after its end) is refused as OK is pressed, before the form
// asks, writes or prints anything, whatever family the form belongs to; two
// dates that are not a period (two end dates, one date) are not its concern.

#include "core/dmyrk.h"
#include "listbase/listform.h"
#include "listbase/reportcontext.h"
#include "platform/ui/form.h"
#include "receivablesfixture.h"
#include "reports/frmraport.h"
#include "support/datetyping.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

using namespace yrk;

namespace {

const QString kRefused = QStringLiteral("Data de inceput trebuie sa fie anterioara datei de sfarsit");

// The list forms whose dates are not a period, and why.
const QHash<QString, QString>& notAPeriod()
{
    static const QHash<QString, QString> forms{
        {QStringLiteral("TfrmListParteneri"), QStringLiteral("no date")},
        {QStringLiteral("TfrmListRestIncasatEfecte"), QStringLiteral("no date")},
        {QStringLiteral("TfrmListRestPlEfecte"), QStringLiteral("no date")},
        {QStringLiteral("TfrmGarBlocate"), QStringLiteral("one date")},
        {QStringLiteral("TfrmListeFurnLaData"), QStringLiteral("one date")},
        {QStringLiteral("TfrmListStoc_StocCrt"), QStringLiteral("one date")},
        {QStringLiteral("TfrmListeContabileLaData"), QStringLiteral("one date")},
        {QStringLiteral("TfrmListeBalanteContabile"), QStringLiteral("one month")},
        {QStringLiteral("TfrmListeContabileAn"), QStringLiteral("one year")},
        {QStringLiteral("TfrmListVanzariAbonamente"), QStringLiteral("one year")},
        {QStringLiteral("TfrmListClienti_FNeinc"), QStringLiteral("two end dates")},
        {QStringLiteral("TfrmListClienti_FNeincV"), QStringLiteral("two end dates")},
        {QStringLiteral("TfrmListClienti_FNeinc_PerScad"), QStringLiteral("two end dates")},
        {QStringLiteral("TfrmListeFurnizori_RestComFin"), QStringLiteral("two end dates")},
    };
    return forms;
}

} // namespace

class TestListPeriods : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void everyListFormIsInTheTable();
    void upsideDownRefused_data();
    void upsideDownRefused();
    void twoEndDatesInEitherOrder();
    void typedPeriodIsTheListsPeriod_data();
    void typedPeriodIsTheListsPeriod();

private:
    // The form of `code` shown in the catalogue row of that code (as the
    // catalogue would open it, a row added where the demo has none).
    listbase::TListForm& show(const QString& form, const QString& code);
    // Every statement that wrote to the test database so far, the period
    // row's apart.
    QString writes();

    std::unique_ptr<test::ReceivablesFixture> m_fx;
    listbase::FixedReportContext m_context;
};

void TestListPeriods::initTestCase()
{
    m_fx = std::make_unique<test::ReceivablesFixture>();
}

void TestListPeriods::cleanupTestCase()
{
    listbase::setReportContext(&m_fx->reports().raport());
    m_fx.reset();
}

void TestListPeriods::init()
{
    m_fx->reports().dialogs().clear();
    m_fx->reports().runner().clear();
    m_fx->newScript();
}

listbase::TListForm& TestListPeriods::show(const QString& form, const QString& code)
{
    const QStringList row = m_fx->reports().column(
        QStringLiteral("select concat_ws('|', den_raport, aplicatie, clasa) from raport where raport = '%1' "
                       "order by aplicatie = 'Furnizori' limit 1")
            .arg(code));
    const QStringList parts = row.value(0).split(u'|');
    m_context.row = listbase::CatalogueRow{code, parts.value(0), parts.value(1), parts.value(2), {}, {}};
    m_context.perioada = m_fx->reports().raport().dsPerioada();
    listbase::setReportContext(&m_context);
    auto* f = qobject_cast<listbase::TListForm*>(ui::FormRegistry::instance().get(form));
    if (!f)
        qFatal("%s is not a list form", qPrintable(form));
    f->hide();
    f->show();
    return *f;
}

QString TestListPeriods::writes()
{
    return m_fx->reports()
        .column(QStringLiteral("select concat_ws('|', w.last_value, w.is_called, p.last_value, p.is_called) "
                               "from yrk_test_scrieri w, yrk_test_scrieri_perioada p"))
        .value(0);
}

// Every registered list form is either in the table of periods below or
// named here as having none: a new form cannot escape the rule unseen.
void TestListPeriods::everyListFormIsInTheTable()
{
    // The forms of the table's rows.
    static const QStringList tabled{"TfrmListeFurnizori_Balante",
                                    "TfrmListeFurnizori_PerCom",
                                    "TfrmListeFurnizori_PerFin",
                                    "TfrmList_Clienti_Incasari",
                                    "TfrmBalanta_Debitori",
                                    "TfrmList_Jurnale_Vanzari",
                                    "TfrmList_Clienti_Emise",
                                    "TfrmList_Clienti_Vinzari",
                                    "TfrmList_Clienti_Balante",
                                    "TfrmList_Clienti_Moneda_Raportare",
                                    "TfrmListAbateri",
                                    "TfrmListeContabilePer_nou",
                                    "TfrmListeContabileSpec",
                                    "TfrmListe_Intr_MiFix",
                                    "TfrmListStoc_Miscari",
                                    "TfrmListStoc_Miscari_PI_PA",
                                    "TfrmListMiscOb",
                                    "TfrmListOb_Inventar",
                                    "TfrmList_postcalcul_per"};
    QStringList missing;
    for (const QString& name : ui::FormRegistry::instance().registeredNames()) {
        if (!name.startsWith(QLatin1String("Tfrm")) || !name.contains(QLatin1String("List")))
            continue;
        if (!qobject_cast<listbase::TListForm*>(ui::FormRegistry::instance().get(name)))
            continue;
        if (!tabled.contains(name) && !notAPeriod().contains(name))
            missing << name;
    }
    QCOMPARE(missing, QStringList());
}

void TestListPeriods::upsideDownRefused_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("comparison"); // the comparison period is the one upside down
    const auto row = [](const char* form, const char* code, bool comparison = false) {
        QTest::addRow("%s %s%s", form, code, comparison ? " (comparison period)" : "")
            << QString::fromLatin1(form) << QString::fromLatin1(code) << comparison;
    };
    row("TfrmListeFurnizori_Balante", "FurnBal408D");
    row("TfrmListeFurnizori_PerCom", "FurnJurnalCump4R1");
    row("TfrmListeFurnizori_PerFin", "FZPlatiFurnD");
    row("TfrmList_Clienti_Incasari", "CLIncasCliD");
    row("TfrmBalanta_Debitori", "LBalD");
    row("TfrmList_Jurnale_Vanzari", "CLJurnVData");
    row("TfrmList_Clienti_Emise", "CLFEmCliC");
    row("TfrmList_Clienti_Vinzari", "CLVanzCliC25R8");
    row("TfrmList_Clienti_Balante", "CLBalD31R2");
    row("TfrmList_Clienti_Moneda_Raportare", "CLAdaosGrProdusMon");
    row("TfrmListAbateri", "CLAbateriPreturi");
    row("TfrmListeContabilePer_nou", "FiseSahCentralizate");
    row("TfrmListeContabilePer_nou", "FiseAnalitice");
    row("TfrmListeContabilePer_nou", "ListRegJn");
    row("TfrmListeContabilePer_nou", "ContabLChVen", true);
    row("TfrmListeContabileSpec", "ListBalSpec");
    row("TfrmListe_Intr_MiFix", "MiFixIntrAniLuniGC");
    row("TfrmListStoc_Miscari", "LBalContMagC");
    row("TfrmListStoc_Miscari", "LMiscMg");
    row("TfrmListStoc_Miscari_PI_PA", "LBalMagPI_PA");
    row("TfrmListMiscOb", "LObMiscD");
    row("TfrmListOb_Inventar", "LObBTF_SUZ");
    row("TfrmList_postcalcul_per", "LPostPerD");
}

void TestListPeriods::upsideDownRefused()
{
    QFETCH(QString, form);
    QFETCH(QString, code);
    QFETCH(bool, comparison);
    listbase::TListForm& f = show(form, code);
    QDateEdit* start = comparison ? f.findChild<QDateEdit*>(QStringLiteral("cxDateEdit3")) : f.cxDateEdit1;
    QDateEdit* end = comparison ? f.findChild<QDateEdit*>(QStringLiteral("cxDateEdit4")) : f.cxDateEdit2;
    QVERIFY(start && end);
    QVERIFY2(start->isVisibleTo(&f) && end->isVisibleTo(&f), "both dates of the period are shown");
    if (comparison) {
        f.cxDateEdit1->setDate(QDate(2026, 6, 1));
        f.cxDateEdit2->setDate(QDate(2026, 6, 30));
    }
    start->setDate(QDate(2026, 12, 31));
    end->setDate(QDate(2026, 6, 30));
    const QString period = m_fx->reports().dataList();
    const QString written = writes();

    f.BitBtn2->click();

    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList{kRefused});
    QCOMPARE(m_fx->script().shownNames(), QStringList());
    QCOMPARE(m_fx->reports().runner().count(), 0);
    QCOMPARE(m_fx->reports().dataList(), period);
    QCOMPARE(writes(), written);
}

// Two end dates (of the invoices and of the payments counted) come in either
// order: the rests at an earlier payment date are a list of their own.
void TestListPeriods::twoEndDatesInEitherOrder()
{
    listbase::TListForm& f = show(QStringLiteral("TfrmListClienti_FNeinc"), QStringLiteral("CLFNeincCliD"));
    f.cxDateEdit1->setDate(QDate(2026, 12, 31));
    f.cxDateEdit2->setDate(QDate(2026, 6, 30));
    f.BitBtn2->click();
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(m_fx->reports().runner().count(), 1);
}

// The period typed as the clerk types it over the one the form shows is the
// period the list is run for; a day that does not exist is refused as the box
// is left, the box keeps its date and nothing is written.
void TestListPeriods::typedPeriodIsTheListsPeriod_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("period"); // data_incep and data_sf written; empty: refused
    QTest::addColumn<QString>("message");
    QTest::newRow("31 May over 30 November") << "01.05.2026"
                                             << "31.05.2026"
                                             << "2026-05-01 2026-05-31"
                                             << "";
    QTest::newRow("digits alone") << "01052026"
                                  << "31052026"
                                  << "2026-05-01 2026-05-31"
                                  << "";
    QTest::newRow("slashes and a short year") << "1/5/26"
                                              << "31/05/2026"
                                              << "2026-05-01 2026-05-31"
                                              << "";
    QTest::newRow("31 November") << "01.05.2026"
                                 << "31.11.2026"
                                 << ""
                                 << "'31.11.2026' nu este o data valida pentru campul Data Sfarsit DocumentComercial";
}

void TestListPeriods::typedPeriodIsTheListsPeriod()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, period);
    QFETCH(QString, message);
    listbase::TListForm& f = show(QStringLiteral("TfrmListeFurnizori_PerCom"), QStringLiteral("FurnJurnalCump4R1"));
    f.cxDateEdit1->setDate(QDate(2026, 11, 1));
    f.cxDateEdit2->setDate(QDate(2026, 11, 30));
    const QString before = m_fx->reports().dataList();
    const QString written = writes();

    test::typeDate(f.cxDateEdit1, start);
    test::typeDate(f.cxDateEdit2, end);
    if (period.isEmpty()) {
        QCOMPARE(m_fx->reports().dialogs().messages(), QStringList{message});
        QCOMPARE(f.cxDateEdit1->date(), QDate(2026, 5, 1));
        QCOMPARE(f.cxDateEdit2->date(), QDate(2026, 11, 30));
        QCOMPARE(m_fx->reports().dataList(), before);
        QCOMPARE(writes(), written);
        return;
    }
    f.BitBtn2->click();

    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(m_fx->reports().runner().count(), 1);
    QCOMPARE(m_fx->reports().dataList().section(u' ', 0, 1), period);
}

YRK_TEST_MAIN(TestListPeriods)
#include "tst_listperiods.moc"
