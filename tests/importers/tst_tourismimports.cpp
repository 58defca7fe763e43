// Tourism suppliers' statements: the issuers' table, the text road (the
// airline statements the server reads whole, the layouts the program
// stages) and the Excel road.

#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "importers/tourism.h"
#include "importsfixture.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QPushButton>
#include <QStringEncoder>
#include <QTest>

using namespace yrk;
using importers::TfrmFurnizoriTurism;
using importers::TfrmFurnizoriTurismExcel;
using importers::TfrmFurnizoriTurismExcel_Import;
using importers::TfrmImportFactura;

class TstTourismImports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void codeTables_data();
    void codeTables();
    void menuSetsTheKind();
    void airlineStatement_data();
    void airlineStatement();
    void airlineStatementRefused();
    void cancelledChoiceDoesNothing();
    void layouts_data();
    void layouts();
    void refusedLineKeepsThePreviousStatement();
    void ambiguousNumberIsRefused_data();
    void ambiguousNumberIsRefused();
    void generationMakesTheDocuments();
    void generationRefused();
    void encodings_data();
    void encodings();
    void excelRoad();
    void excelRoadOtherCodeDoesNothing();

private:
    TfrmFurnizoriTurism* textRoad(const QString& code, const char* kind = "facturi");
    QString statement(const QString& name, const QStringList& lines);
    QStringList staged();

    test::ImportsFixture m_f;
};

void TstTourismImports::initTestCase()
{
    test::registerAllForms();
}

void TstTourismImports::init()
{
    m_f.startAll();
    // The statements are of March 2024: the euro's rates of that month.
    m_f.addRates(QStringLiteral("EUR"), QDate(2024, 3, 1), QDate(2024, 3, 31), 4.97);
}

void TstTourismImports::cleanup()
{
    core::gTipImport.clear();
    m_f.stopAll();
}

TfrmFurnizoriTurism* TstTourismImports::textRoad(const QString& code, const char* kind)
{
    core::gTipImport = QString::fromLatin1(kind);
    auto* f = ui::FormRegistry::instance().get<TfrmFurnizoriTurism>(QStringLiteral("TfrmFurnizoriTurism"));
    if (!f->isVisible())
        f->show();
    f->dsFurnizori_Import_facturi->refresh();
    if (!code.isEmpty() && !f->dsFurnizori_Import_facturi->locate(QStringLiteral("cod_furnizor"), code))
        m_f.exec(QStringLiteral("insert into furnizori_import_facturi values ('%1', null)").arg(code)),
            f->dsFurnizori_Import_facturi->refresh(),
            f->dsFurnizori_Import_facturi->locate(QStringLiteral("cod_furnizor"), code);
    return f;
}

// A statement file: its header line, then the lines (TAB-separated).
QString TstTourismImports::statement(const QString& name, const QStringList& lines)
{
    return m_f.file(name, (QStringList{QStringLiteral("antet")} + lines).join(u'\n').toUtf8().prepend("\xEF\xBB\xBF"));
}

QStringList TstTourismImports::staged()
{
    return m_f.sessionRows(QStringLiteral(
        "select data_doc, nr_doc, moneda, curs is not null, cod_rezervare, valoare, agent, nume_client, data_scadenta, "
        "articol, tip_tratare_tva, partener, gr_com_int, tip_doc, detaliu_articol from tmp_doc_poz order by ctid"));
}

void TstTourismImports::codeTables_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("airline");
    QTest::addColumn<bool>("wholesaler");
    QTest::addColumn<bool>("excel");
    QTest::newRow("CHRISTIAN") << "CHRISTIAN" << true << false << true;
    QTest::newRow("AEROVACANTE") << "AEROVACANTE" << true << false << true;
    QTest::newRow("WIZZ AIR ROMANIA") << "WIZZ AIR ROMANIA" << true << false << false;
    QTest::newRow("PROMTSERVICE") << "PROMTSERVICE" << false << true << false;
    QTest::newRow("PROMPTSERVICE") << "PROMPTSERVICE" << false << false << true;
    QTest::newRow("GTA") << "GTA" << false << false << true;
    QTest::newRow("CZECH AIRLINES") << "CZECH AIRLINES" << false << false << true;
    QTest::newRow("Miki Travel") << "Miki Travel" << false << false << true;
    QTest::newRow("case counts") << "Wizz Air" << false << false << false;
    QTest::newRow("HOTELBEDS AG") << "HOTELBEDS AG" << true << false << true;
}

void TstTourismImports::codeTables()
{
    QFETCH(QString, code);
    QFETCH(bool, airline);
    QFETCH(bool, wholesaler);
    QFETCH(bool, excel);
    QCOMPARE(importers::airlineCodes().size(), 94);
    QCOMPARE(importers::wholesalerCodes().size(), 9);
    QCOMPARE(importers::excelStatementCodes().size(), 110);
    QCOMPARE(importers::airlineCodes().contains(code), airline);
    QCOMPARE(importers::wholesalerCodes().contains(code), wholesaler);
    QCOMPARE(importers::excelStatementCodes().contains(code), excel);
}

void TstTourismImports::menuSetsTheKind()
{
    const std::tuple<const char*, const char*, const char*> entries[] = {
        {"Import Facturi Turism", "TfrmFurnizoriTurism", "facturi"},
        {"Import Avize Turism", "TfrmFurnizoriTurism", "avize"},
        {"Import Facturi Turism Excel", "TfrmFurnizoriTurismExcel", "facturi"},
        {"Import Avize Turism Excel", "TfrmFurnizoriTurismExcel", "avize"}};
    for (const auto& [entry, cls, kind] : entries) {
        core::frmMenuFurnizor->openMenuEntry(QString::fromLatin1(entry));
        auto* f = qobject_cast<importers::TourismSuppliersForm*>(
            ui::FormRegistry::instance().existing(QString::fromLatin1(cls)));
        QVERIFY2(f && f->isVisible(), entry);
        QCOMPARE(core::gTipImport, QString::fromLatin1(kind));
        QVERIFY(f->dsFurnizori_Import_facturi->recordCount() > 10);
    }
    QCOMPARE(m_f.said(), QStringList());
}

void TstTourismImports::airlineStatement_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("tip");
    QTest::newRow("facturi") << "facturi"
                             << "FactFI";
    QTest::newRow("avize") << "avize"
                           << "AVZ_F";
}

void TstTourismImports::airlineStatement()
{
    QFETCH(QString, kind);
    QFETCH(QString, tip);
    TfrmFurnizoriTurism* f = textRoad(QStringLiteral("WIZZ AIR"), kind.toLatin1().constData());
    m_f.dialogs().answerFile(QStringLiteral(YRK_SOURCE_DIR "/db/samples/turism_low_cost.txt"));
    f->btnImport->click();
    QCOMPARE(m_f.said(), QStringList{QStringLiteral("information: S-au importat2 ") + kind});
    QVERIFY(ui::FormRegistry::instance().existing(QStringLiteral("TfrmImportFactura")) == nullptr);
    // The lines without the header, in the session's own table: no other
    // session sees them.
    QCOMPARE(m_f.table(QStringLiteral("tmp_fact_furn")).size(), 3);
    QCOMPARE(m_f.sharedCount(QStringLiteral("tmp_fact_furn")), 0);
    QCOMPARE(m_f.rows(QStringLiteral("select d.nr_doc, d.partener, d.moneda, d.val_mon, count(p.*) from doc d join "
                                     "doc_poz p using (data_doc, tip_doc, nr_doc) where d.tip_doc = '%1' and "
                                     "d.procedura_import = 'o_import_factfi_low_cost_nou' group by 1, 2, 3, 4 order "
                                     "by 1")
                          .arg(tip)),
             (QStringList{"W6-1001|WIZZ AIR HUNGARY LTD|EUR|114.99|2", "W6-1002|WIZZ AIR HUNGARY LTD|EUR|120|1"}));
}

void TstTourismImports::airlineStatementRefused()
{
    TfrmFurnizoriTurism* f = textRoad(QStringLiteral("RYAN AIR"));
    m_f.dialogs().answerFile(
        statement(QStringLiteral("r.txt"), {"FR-1\t2024-03-05\tEUR\t10\tA\tP", "FR-1\t2024-03-05\tEUR\tzece\tA\tP"}));
    f->btnImport->click();
    QCOMPARE(m_f.said(),
             (QStringList{"error: Randul 3: valoare nu este un numar (zece)", "information: Nu s-a importat nimic!"}));
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc where nr_doc = 'FR-1'")), QStringLiteral("0"));
}

void TstTourismImports::cancelledChoiceDoesNothing()
{
    TfrmFurnizoriTurism* f = textRoad(QStringLiteral("Miki Travel"));
    // The lines of an earlier import, in the program's own work table.
    m_f.sessionExec(QStringLiteral("create temp table tmp_fact_furn (rand text); "
                                   "insert into tmp_fact_furn values ('inainte')"));
    m_f.dialogs().answerFile(QString());
    f->btnImport->click();
    QCOMPARE(m_f.said(), QStringList());
    QVERIFY(ui::FormRegistry::instance().existing(QStringLiteral("TfrmImportFactura")) == nullptr);
    QCOMPARE(m_f.table(QStringLiteral("tmp_fact_furn")), QStringList{"inainte"});
    textRoad(QStringLiteral("WIZZ AIR"));
    m_f.dialogs().answerFile(QString());
    f->btnImport->click();
    QCOMPARE(m_f.said(), QStringList());
    QCOMPARE(
        m_f.value(QStringLiteral("select count(*) from doc where procedura_import = 'o_import_factfi_low_cost_nou'")),
        QStringLiteral("0"));
}

void TstTourismImports::layouts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("rows"); // as staged() reads them

    const QString t = QStringLiteral("\t");
    auto line = [&](std::initializer_list<const char*> cols) {
        QStringList l;
        for (const char* c : cols)
            l << QString::fromUtf8(c);
        return l.join(t);
    };
    QTest::newRow("Miki Travel") << "Miki Travel"
                                 << "facturi"
                                 << QStringList{line(
                                                    {"MK-1", "2024-03-05 10:00", "BK-1", "310.40", "", "Maria", "Ion"}),
                                                line({"MK-2", "", "BK-2", "1"})}
                                 << QStringList{"2024-03-05|MK-1|EUR|t|BK-1|310.4|Maria|Ion|<null>|Servicii "
                                                "turistice|TVAInclus|MIKI TRAVEL LTD|<null>|<null>|<null>"};
    // A statement written with decimal commas: the comma is the decimal
    // separator, a point before it groups the thousands.
    QTest::newRow("Miki Travel, decimal commas")
        << "Miki Travel"
        << "facturi"
        << QStringList{line({"MK-1", "2024-03-05", "BK-1", "120,50", "", "Maria", "Ion"}),
                       line({"MK-3", "2024-03-05", "BK-3", "1.234,50", "", "Ana", "Dan"}),
                       line({"MK-4", "2024-03-05", "BK-4", "1,234.50", "", "Ana", "Dan"})}
        << QStringList{"2024-03-05|MK-1|EUR|t|BK-1|120.5|Maria|Ion|<null>|Servicii "
                       "turistice|TVAInclus|MIKI TRAVEL LTD|<null>|<null>|<null>",
                       "2024-03-05|MK-3|EUR|t|BK-3|1234.5|Ana|Dan|<null>|Servicii "
                       "turistice|TVAInclus|MIKI TRAVEL LTD|<null>|<null>|<null>",
                       "2024-03-05|MK-4|EUR|t|BK-4|1234.5|Ana|Dan|<null>|Servicii "
                       "turistice|TVAInclus|MIKI TRAVEL LTD|<null>|<null>|<null>"};
    QTest::newRow("Jacobs Travel")
        << "Jacobs Travel"
        << "facturi"
        << QStringList{line({"2024-03-06xx", "J-2", "R2", "", "Dan", "2024-03-01", "EUR", "50", "2024-04-06", "7"}),
                       line({"2024-03-06", "J-1", "R1", "", "Ana", "", "EUR", "100.5", "2024-04-06yy", ""}),
                       line({"2024-03-06", "J-3", "R3", "", "Ion", "", "USD", "1", "", ""}),
                       line({"2024-03-06", "", "R4", "", "Ion", "", "EUR", "1", "", ""})}
        << QStringList{"2024-03-06|J-1|EUR|t|R1|100.5|<null>|Ana|2024-04-06|Servicii turistice|TVAInclus|JACOBS "
                       "TRAVEL LTD|<null>|<null>|<null>",
                       "2024-03-06|J-2|EUR|t|R2|50|<null>|Dan|2024-04-06|Servicii turistice|TVAInclus|JACOBS TRAVEL "
                       "LTD|<null>|<null>|<null>",
                       "2024-03-06|J-3|USD|f|R3|1|<null>|Ion|<null>|Servicii turistice|TVAInclus|JACOBS TRAVEL "
                       "LTD|<null>|<null>|<null>"};
    QTest::newRow("Gulliver Travel")
        << "Gulliver Travel"
        << "facturi"
        << QStringList{line({"x", "G-1", "2024-03-07", "2024-04-07zz", "EUR", "", "20", "", "Ion", "a/REZ1/b"}),
                       line({"x", "G-2", "2024-03-07", "", "EUR", " ", "21", "", "Ana", "REZ2"}),
                       line({"x", "G-3", "2024-03-07", "", "EUR", "12.5", "99", "", "Dan", "a/b/c"}),
                       line({"x", "G-4", "", "", "EUR", "1", "1", "", "", ""})}
        << QStringList{"2024-03-07|G-1|EUR|t|REZ1|20|<null>|Ion|2024-04-07|Servicii turistice|TVAInclus|GULLIVER "
                       "TRAVEL SRL|<null>|<null>|<null>",
                       "2024-03-07|G-2|EUR|t||21|<null>|Ana|<null>|Servicii turistice|TVAInclus|GULLIVER TRAVEL "
                       "SRL|<null>|<null>|<null>",
                       "2024-03-07|G-3|EUR|t|b|12.5|<null>|Dan|<null>|Servicii turistice|TVAInclus|GULLIVER TRAVEL "
                       "SRL|<null>|<null>|<null>"};
    QTest::newRow("Kuoni") << "Kuoni"
                           << "facturi" << QStringList{line({"00123", "Ion", "2024-03-08 09:00", "EUR", "75"})}
                           << QStringList{"2024-03-08|123|EUR|t|123|75|<null>|Ion|2024-03-08|Servicii "
                                          "turistice|TVAInclus|KUONI AG|<null>|<null>|<null>"};
    QTest::newRow("MSC CROCIERE")
        << "MSC CROCIERE"
        << "facturi"
        << QStringList{line({"", "", "", "C-9", "", "Ion", "", "M-1", "", "", "", "800", "", "", "2024-03-09T1"}),
                       line({"", "", "", "C-8", "", "Ana", "", "0", "", "", "", "1", "", "", "2024-03-09"})}
        << QStringList{"2024-03-09|M-1|EUR|t|C-9|800|<null>|Ion|<null>|CROAZIERA|SDD|MSC CROCIERE SPA|<null>|<null>|"
                       "<null>"};
    QTest::newRow("Planitour") << "Planitour"
                               << "facturi" << QStringList{line({"P-1", "", "2024-03-10", "2024-03-20", "12345", "RZ"})}
                               << QStringList{"2024-03-10|P-1|EUR|t|RZ|123.45|<null>|<null>|2024-03-20|cazare|"
                                              "TVAInclus|PLANITOUR SRL|<null>|<null>|<null>"};
    QTest::newRow("wholesaler on its own partner")
        << "PROMTSERVICE"
        << "facturi"
        << QStringList{line({"HB-10-1234567890123", "x", "PS-1", "FactFIxx", "2024-03-06", "455.5", "EUR", "ue",
                             "Hotel Mare"}),
                       line({"HB-11", "x", "PS-1", "FactFI", "2024-03-06", "210", "EUR", "non-ue", "Hotel Mic"}),
                       line({"HB-12", "x", "", "FactFI", "2024-03-06", "1", "EUR", "UE", ""})}
        << QStringList{"2024-03-06|PS-1|EUR|t|HB-10-123456789|455.5|<null>|<null>|<null>|Servicii "
                       "turistice|TVAInclus|PROMT SERVICE SRL|UE|FactFIx|Hotel Mare",
                       "2024-03-06|PS-1|EUR|t|HB-11|210|<null>|<null>|<null>|Servicii turistice|SDD|PROMT SERVICE "
                       "SRL|NON-UE|FactFI|Hotel Mic"};
    QTest::newRow("PROMPTSERVICE has no text layout")
        << "PROMPTSERVICE"
        << "facturi" << QStringList{line({"HB-10", "x", "PS-1", "FactFI", "2024-03-06", "455.5", "EUR", "UE", "Hotel"})}
        << QStringList();
    QTest::newRow("code without a layout") << "GTA"
                                           << "facturi" << QStringList{line({"a", "b", "c"})} << QStringList();
    QTest::newRow("header only") << "Miki Travel"
                                 << "facturi" << QStringList() << QStringList();
    QTest::newRow("delivery notes name their issuer")
        << "GTA"
        << "avize"
        << QStringList{line({"A-2", "PARALELA", "AV-2", "AVZ_F", "2024-03-08", "300", "EUR", "UE", "Grecia"}),
                       line({"A-1", "PARALELA 45 SRL", "AV-1", "AVZ_F", "2024-03-08", "100", "EUR", "", "Roma"}),
                       line({"A-3", "NECUNOSCUT", "AV-3", "AVZ_F", "2024-03-08", "1", "EUR", "", ""})}
        << QStringList{"2024-03-08|AV-1|EUR|t|A-1|100|<null>|<null>|<null>|Servicii turistice|SDD|PARALELA 45 "
                       "SRL||AVZ_F|Roma",
                       "2024-03-08|AV-2|EUR|t|A-2|300|<null>|<null>|<null>|Servicii turistice|TVAInclus|PARALELA 45 "
                       "SRL|UE|AVZ_F|Grecia",
                       "2024-03-08|AV-3|EUR|t|A-3|1|<null>|<null>|<null>|Servicii turistice|SDD|<null>||AVZ_F|"};
}

void TstTourismImports::layouts()
{
    QFETCH(QString, code);
    QFETCH(QString, kind);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, rows);
    TfrmFurnizoriTurism* f = textRoad(code, kind.toLatin1().constData());
    m_f.dialogs().answerFile(statement(QStringLiteral("s.txt"), lines));
    f->btnImport->click();
    QCOMPARE(m_f.said(), QStringList());
    QCOMPARE(staged(), rows);
    auto* grid = ui::FormRegistry::instance().get<TfrmImportFactura>(QStringLiteral("TfrmImportFactura"));
    QVERIFY(grid->isVisible());
    QCOMPARE(grid->dsTmpDocPoz->recordCount(), int(rows.size()));
    // The lines themselves, without the header, in the session's own table.
    QCOMPARE(m_f.sessionRows(QStringLiteral("select * from pg_temp.tmp_fact_furn")).size(), lines.size());
}

void TstTourismImports::refusedLineKeepsThePreviousStatement()
{
    TfrmFurnizoriTurism* f = textRoad(QStringLiteral("Jacobs Travel"));
    const QString good = QStringLiteral("2024-03-06\tJ-1\tR1\t\tAna\t\tEUR\t100\t\t");
    m_f.dialogs().answerFile(statement(QStringLiteral("a.txt"), {good}));
    f->btnImport->click();
    QCOMPARE(staged().size(), 1);
    // Column 6 must be a date and column 10 a number, though neither is kept.
    for (const QString& bad : {QStringLiteral("2024-03-06\tJ-2\tR1\t\tAna\tmaine\tEUR\t100\t\t"),
                               QStringLiteral("2024-03-06\tJ-2\tR1\t\tAna\t\tEUR\t100\t\tx")}) {
        m_f.dialogs().answerFile(statement(QStringLiteral("b.txt"), {good, bad}));
        f->btnImport->click();
        const QStringList s = m_f.said();
        QCOMPARE(s.size(), 1);
        QVERIFY2(s.first().startsWith(QLatin1String("error: ")), qPrintable(s.first()));
        QCOMPARE(staged().size(), 1);
        QCOMPARE(m_f.sessionRows(QStringLiteral("select * from pg_temp.tmp_fact_furn")).size(), 1);
    }
}

void TstTourismImports::ambiguousNumberIsRefused_data()
{
    QTest::addColumn<QString>("valoare");
    QTest::addColumn<QString>("message");
    const QString atGeneration = QStringLiteral("error: Randul 3: coloana 4 nu este un numar (%1)");
    QTest::newRow("two thousands points") << "1.234.567" << atGeneration;
    QTest::newRow("two commas") << "1,234,567" << atGeneration;
    QTest::newRow("not a number") << "12 lei" << atGeneration;
    // the text of a number that is not finite is refused as the file loads
    QTest::newRow("infinity") << "Infinity"
                              << "error: Linia 3, coloana 4: Infinity nu este un numar finit!";
    QTest::newRow("NaN") << "NaN"
                         << "error: Linia 3, coloana 4: NaN nu este un numar finit!";
}

void TstTourismImports::ambiguousNumberIsRefused()
{
    QFETCH(QString, valoare);
    QFETCH(QString, message);
    TfrmFurnizoriTurism* f = textRoad(QStringLiteral("Miki Travel"));
    const QString good = QStringLiteral("MK-1\t2024-03-05\tBK-1\t120,50\t\tMaria\tIon");
    m_f.dialogs().answerFile(statement(QStringLiteral("a.txt"), {good}));
    f->btnImport->click();
    QCOMPARE(staged().size(), 1);
    // never a number guessed from it: the statement is refused naming the
    // line and the column, and the previous one stays staged
    m_f.dialogs().answerFile(statement(QStringLiteral("b.txt"),
                                       {good, QStringLiteral("MK-2\t2024-03-05\tBK-2\t%1\t\tAna\tDan").arg(valoare)}));
    f->btnImport->click();
    const QStringList s = m_f.said();
    QCOMPARE(s.size(), 1);
    QVERIFY2(s.first().startsWith(message.contains(u'%') ? message.arg(valoare) : message), qPrintable(s.first()));
    QCOMPARE(staged().size(), 1);
    QVERIFY(staged().first().contains(QLatin1String("|120.5|")));
}

void TstTourismImports::generationMakesTheDocuments()
{
    TfrmFurnizoriTurism* f = textRoad(QStringLiteral("Miki Travel"));
    m_f.dialogs().answerFile(QStringLiteral(YRK_SOURCE_DIR "/db/samples/turism_miki_travel.txt"));
    f->btnImport->click();
    auto* grid = ui::FormRegistry::instance().get<TfrmImportFactura>(QStringLiteral("TfrmImportFactura"));
    QCOMPARE(grid->dsTmpDocPoz->recordCount(), 2);
    // Shown again, the staging table is shown as it is, not filled again.
    grid->close();
    grid->show();
    QCOMPARE(grid->dsTmpDocPoz->recordCount(), 2);
    grid->btnGenereaza->click();
    QCOMPARE(m_f.said(), QStringList{"information: S-au generat 1 documente din 2 linii"});
    QVERIFY(!grid->isVisible());
    QCOMPARE(
        m_f.rows(QStringLiteral("select d.tip_doc, d.partener, d.moneda, d.curs > 4, d.val_mon, string_agg(p.articol "
                                "|| ':' || p.pret || ':' || p.cod_rezervare_furn || ':' || p.detaliu_articol, "
                                "',' order by p.scv) from doc d join doc_poz p using (data_doc, tip_doc, nr_doc) "
                                "where d.nr_doc = 'MK-77' group by 1, 2, 3, 4, 5")),
        QStringList{"FactFI|MIKI TRAVEL LTD|EUR|t|430.4|Servicii turistice:310.4:BK-1:Ion Pop Maria,Servicii "
                    "turistice:120:BK-2:Ana Dan Maria"});
    // The same statement again: the invoice exists.
    grid->show();
    grid->btnGenereaza->click();
    QCOMPARE(m_f.said(), (QStringList{"error: Linia 1: documentul FactFI MK-77 din 05.03.2024 exista deja",
                                      "information: Nu s-a importat nimic!"}));
    QVERIFY(grid->isVisible());
}

void TstTourismImports::generationRefused()
{
    TfrmFurnizoriTurism* f = textRoad(QStringLiteral("GTA"), "avize");
    m_f.dialogs().answerFile(
        statement(QStringLiteral("a.txt"), {QStringLiteral("A-1\tNECUNOSCUT\tAV-1\tAVZ_F\t2024-03-08\t1\tEUR\t\t")}));
    f->btnImport->click();
    auto* grid = ui::FormRegistry::instance().get<TfrmImportFactura>(QStringLiteral("TfrmImportFactura"));
    grid->btnGenereaza->click();
    QCOMPARE(m_f.said(), (QStringList{"error: Documentul AV-1 nu are furnizor: codul furnizorului nu este in "
                                      "furnizori_import_facturi",
                                      "information: Nu s-a importat nimic!"}));
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc where nr_doc = 'AV-1'")), QStringLiteral("0"));
    // Nothing staged at all: nothing made, nothing refused.
    m_f.sessionExec(QStringLiteral("delete from tmp_doc_poz"));
    grid->btnGenereaza->click();
    QCOMPARE(m_f.said(), QStringList{"information: Nu s-a importat nimic!"});
}

void TstTourismImports::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("antet\nMK-1\t2024-03-05\tBK\t1\t\tMaria\t\u015Etefan \u0162ic\u0103u\n");
    QStringEncoder cp1250("windows-1250");
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QStringEncoder utf16be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("Windows-1250") << QByteArray(cp1250.encode(text));
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF" + text.toUtf8());
    QTest::newRow("UTF-16LE") << QByteArray(utf16.encode(text));
    QTest::newRow("UTF-16BE") << QByteArray(utf16be.encode(text));
}

void TstTourismImports::encodings()
{
    QFETCH(QByteArray, bytes);
    TfrmFurnizoriTurism* f = textRoad(QStringLiteral("Miki Travel"));
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("e.txt"), bytes));
    f->btnImport->click();
    QCOMPARE(m_f.sessionRows(QStringLiteral("select nr_doc, nume_client from tmp_doc_poz")),
             QStringList{QStringLiteral("MK-1|\u015Etefan \u0162ic\u0103u")});
}

void TstTourismImports::excelRoad()
{
    core::gTipImport = QStringLiteral("avize");
    auto* codes =
        ui::FormRegistry::instance().get<TfrmFurnizoriTurismExcel>(QStringLiteral("TfrmFurnizoriTurismExcel"));
    codes->show();
    QVERIFY(codes->dsFurnizori_Import_facturi->locate(QStringLiteral("cod_furnizor"), QStringLiteral("PROMPTSERVICE")));
    codes->btnImport->click();
    auto* f = qobject_cast<TfrmFurnizoriTurismExcel_Import*>(
        ui::FormRegistry::instance().existing(QStringLiteral("TfrmFurnizoriTurismExcel_Import")));
    QVERIFY(f && f->isVisible());
    QCOMPARE(f->pfurnizor, QStringLiteral("PROMT SERVICE SRL"));
    QCOMPARE(f->TipDoc, QStringLiteral("AVZ_F"));
    m_f.dialogs().answerFile(
        m_f.xlsx(QStringLiteral("t.xlsx"), {{"Nr doc", "Data doc", "Moneda", "Valoare", "Rezervare", "Client (nume)"},
                                            {"EX-1", "2024-03-06", "EUR", 250.5, "R-901", "Ion Pop"},
                                            {"EX-1", "2024-03-06", "EUR", 40.0, "R-902", "Ana Dan"}}));
    f->btnLoad->click();
    f->btnAction->click();
    QCOMPARE(m_f.said(),
             (QStringList{"information: Fisierul Excel a fost importat!", "information: Facturile au fost generate!"}));
    QCOMPARE(m_f.rows(QStringLiteral("select tip_doc, partener, val_mon from doc where nr_doc = 'EX-1'")),
             QStringList{"AVZ_F|PROMT SERVICE SRL|290.5"});
    // The columns of the program's own staging table, which no other session sees.
    QCOMPARE(m_f.sessionRows(QStringLiteral("select string_agg(attname, ',' order by attnum) from pg_attribute where "
                                            "attrelid = 'aimport_fact_turism'::regclass and attnum > 0 and not "
                                            "attisdropped")),
             QStringList{"nr_doc,data_doc,moneda,valoare,rezervare,client_nume"});
    QCOMPARE(m_f.sharedCount(QStringLiteral("aimport_fact_turism")), 0);
    // Again: the document exists, the prefix tells so.
    f->btnAction->click();
    QCOMPARE(m_f.said(), QStringList{"information: Nu s-a generat nici un document: Linia 2: documentul AVZ_F EX-1 din "
                                     "06.03.2024 exista deja"});
    // Nothing to make: no word at all.
    m_f.sessionExec(QStringLiteral("delete from aimport_fact_turism"));
    f->btnAction->click();
    QCOMPARE(m_f.said(), QStringList());
}

void TstTourismImports::excelRoadOtherCodeDoesNothing()
{
    core::gTipImport = QStringLiteral("facturi");
    auto* codes =
        ui::FormRegistry::instance().get<TfrmFurnizoriTurismExcel>(QStringLiteral("TfrmFurnizoriTurismExcel"));
    codes->show();
    QVERIFY(
        codes->dsFurnizori_Import_facturi->locate(QStringLiteral("cod_furnizor"), QStringLiteral("WIZZ AIR ROMANIA")));
    codes->btnImport->click();
    QVERIFY(ui::FormRegistry::instance().existing(QStringLiteral("TfrmFurnizoriTurismExcel_Import")) == nullptr);
    QCOMPARE(m_f.said(), QStringList());
}

YRK_TEST_MAIN(TstTourismImports)
#include "tst_tourismimports.moc"
