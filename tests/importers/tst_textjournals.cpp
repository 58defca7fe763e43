// Tab-separated invoice files: the three journal importers (one form, three
// descriptions) and the external invoices' importer with its defaults.

#include "core/frmmenufurnizor.h"
#include "importers/textjournals.h"
#include "importsfixture.h"
#include "platform/db/connection.h"
#include "platform/db/params.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using importers::TextJournalForm;
using importers::TfrmImportFactFE;

class TstTextJournals : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuOpensTheJournals();
    void monthAndYear_data();
    void monthAndYear();
    void extensionCheckedBeforeTheTable_data();
    void extensionCheckedBeforeTheTable();
    void wholeLinesLoadedAndImported();
    void refusedFileLeavesNothingHalfDone();
    void fromDate();
    void numberThatIsNoneNamesItsLine_data();
    void numberThatIsNoneNamesItsLine();
    void externalInvoiceDefaults();
    void externalInvoiceDefaultIsTheRateOfTheDay();
    void externalInvoiceRequiredBoxes_data();
    void externalInvoiceRequiredBoxes();
    void externalInvoiceImport();

private:
    // The standard rate (group 1) the table holds on a day, read plainly.
    double standardRate(const QDate& day)
    {
        return m_f.db()
            .connect()
            ->scalar(QStringLiteral("select proc_tva from tva where gr_tva = 1 and coalesce(data_aplicare, :d) <= :d "
                                    "and coalesce(data_sf_aplicare, :d) >= :d"),
                     db::Params().set(QStringLiteral("d"), day, db::ParamType::Date))
            .toDouble();
    }

    test::ImportsFixture m_f;
};

void TstTextJournals::initTestCase()
{
    test::registerAllForms();
}

void TstTextJournals::init()
{
    m_f.startAll();
    m_f.addRates(QStringLiteral("EUR"), QDate(2024, 3, 1), QDate(2024, 3, 31), 4.97);
}

void TstTextJournals::cleanup()
{
    m_f.stopAll();
}

void TstTextJournals::menuOpensTheJournals()
{
    for (const char* cls :
         {"TfrmImportDedadodidevori_FactFI", "TfrmImportRavezode_FA_RUL", "TfrmImportFacturi", "TfrmImportFactFE"}) {
        const auto& entries = core::TfrmMenuFurnizor::dispatchTable();
        QString entry;
        for (const auto& e : entries)
            if (e.create.contains(QString::fromLatin1(cls)))
                entry = e.id;
        QVERIFY2(!entry.isEmpty(), cls);
        core::frmMenuFurnizor->openMenuEntry(entry);
        ui::Form* f = ui::FormRegistry::instance().existing(QString::fromLatin1(cls));
        QVERIFY2(f && f->isVisible(), cls);
    }
    QCOMPARE(m_f.said(), QStringList());
}

void TstTextJournals::monthAndYear_data()
{
    QTest::addColumn<QString>("luna");
    QTest::addColumn<QString>("an");
    QTest::addColumn<QString>("message"); // empty: the file is asked for
    QTest::newRow("empty month") << ""
                                 << "2024"
                                 << "information: Completati luna an pentru care faceti importul!";
    QTest::newRow("empty year") << "3"
                                << ""
                                << "information: Completati luna an pentru care faceti importul!";
    QTest::newRow("month 0") << "0"
                             << "2024"
                             << "information: Luna incorecta! ";
    QTest::newRow("month 13") << "13"
                              << "2024"
                              << "information: Luna incorecta! ";
    QTest::newRow("year 2012") << "3"
                               << "2012"
                               << "information: Revedeti anul! ";
    QTest::newRow("year 2031") << "3"
                               << "2031"
                               << "information: Revedeti anul! ";
    QTest::newRow("not a number") << "x"
                                  << "2024"
                                  << "error: 'x' nu este un numar intreg valid";
    QTest::newRow("year 2030") << "3"
                               << "2030"
                               << "";
    QTest::newRow("year 2013") << "12"
                               << "2013"
                               << "";
}

void TstTextJournals::monthAndYear()
{
    QFETCH(QString, luna);
    QFETCH(QString, an);
    QFETCH(QString, message);
    TextJournalForm* f = m_f.shown<TextJournalForm>(QStringLiteral("TfrmImportDedadodidevori_FactFI"));
    QVERIFY(f->edtLuna->text().isEmpty() && f->edtAn->text().isEmpty());
    f->edtLuna->setText(luna);
    f->edtAn->setText(an);
    m_f.dialogs().answerFile(QString());
    f->btnImporta->click();
    if (message.isEmpty()) {
        QCOMPARE(m_f.dialogs().pendingAnswers(), 0); // the file was asked for
        QCOMPARE(m_f.said(), QStringList());
    } else {
        QCOMPARE(m_f.dialogs().pendingAnswers(), 1);
        QCOMPARE(m_f.said(), QStringList{message});
    }
    // Shown again, the boxes are empty.
    f->close();
    f->show();
    QVERIFY(f->edtLuna->text().isEmpty() && f->edtAn->text().isEmpty());
}

void TstTextJournals::extensionCheckedBeforeTheTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow(".TXT") << "jurnal.TXT";
    QTest::newRow(".csv") << "jurnal.csv";
    QTest::newRow(".txt.bak") << "jurnal.txt.bak";
}

void TstTextJournals::extensionCheckedBeforeTheTable()
{
    QFETCH(QString, name);
    // Yesterday's lines, in the program's own work table.
    m_f.sessionExec(
        QStringLiteral("create temp table temp_import (rand text); insert into temp_import values ('de ieri')"));
    TextJournalForm* f = m_f.shown<TextJournalForm>(QStringLiteral("TfrmImportFacturi"));
    m_f.dialogs().answerFile(m_f.file(name, "RO30040055\tX-1\t2024-03-02\tConsultanta fiscala\t1\t5\t19\n"));
    f->btnImporta->click();
    QCOMPARE(m_f.said(), QStringList{"information: Fisierul de import trebuie sa aiba extensia .txt !"});
    QCOMPARE(m_f.table(QStringLiteral("temp_import")), QStringList{"de ieri"});
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc where nr_doc = 'X-1'")), QStringLiteral("0"));
}

void TstTextJournals::wholeLinesLoadedAndImported()
{
    TextJournalForm* f = m_f.shown<TextJournalForm>(QStringLiteral("TfrmImportDedadodidevori_FactFI"));
    f->edtLuna->setText(QStringLiteral("03"));
    f->edtAn->setText(QStringLiteral("2024"));
    // A long detail column: the whole line is kept, past 256 characters.
    const QByteArray longLine =
        "RO30040053\tDJ-102\t2024-03-12\tConsultanta fiscala\t1\t300\t19\t" + QByteArray(300, 'x');
    m_f.dialogs().answerFile(
        m_f.file(QStringLiteral("j.txt"), "RO30040052\tDJ-101\t2024-03-04\tConsultanta fiscala\t2\t150\t19\r\n"
                                          "RO30040052\tDJ-101\t2024-03-04\tTransport marfa intern\t1\t80\t\r\n"
                                              + longLine + "\r\n"));
    f->btnImporta->click();
    QCOMPARE(m_f.said(), QStringList{"information: GATA!"});
    QCOMPARE(f->StatusBar1->text(), QStringLiteral("Import realizat"));
    const QStringList rows = m_f.table(QStringLiteral("temp_dedadodidevori"));
    QCOMPARE(rows.size(), 3); // no header skipped
    QCOMPARE(rows.last().size(), longLine.size());
    // DJ-101: 2 x 150 at the 19 % typed, and the transport, typed without a
    // rate, at its article's group's rate of the invoice's day
    const double standard = m_f.value(QStringLiteral("select o_cota_tva('2024-03-04', 1)")).toDouble();
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc, partener, val_mon_marfa, val_mon_tva from doc where "
                                     "procedura_import = 'temp_dedadodidevori' order by nr_doc")),
             (QStringList{QStringLiteral("DJ-101|PARALELA 45 SRL|380|%1").arg(57 + 80 * standard / 100),
                          "DJ-102|PROMT SERVICE SRL|300|57"}));
}

void TstTextJournals::refusedFileLeavesNothingHalfDone()
{
    TextJournalForm* f = m_f.shown<TextJournalForm>(QStringLiteral("TfrmImportDedadodidevori_FactFI"));
    f->edtLuna->setText(QStringLiteral("3"));
    f->edtAn->setText(QStringLiteral("2024"));
    // The second invoice is of April: the whole file is refused.
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("j.txt"),
                                      "RO30040052\tDJ-101\t2024-03-04\tConsultanta fiscala\t2\t150\t19\n"
                                      "RO30040053\tDJ-103\t2024-04-01\tConsultanta fiscala\t1\t10\t19\n"));
    f->btnImporta->click();
    QCOMPARE(m_f.said(), (QStringList{"error: Linia 2: factura DJ-103 din 01.04.2024 nu este din luna 3/2024",
                                      "information: Nu s-a importat numic!", "information: GATA!"}));
    QCOMPARE(f->StatusBar1->text(), QStringLiteral("Import nerealizat"));
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc where nr_doc in ('DJ-101', 'DJ-103')")),
             QStringLiteral("0"));
    QCOMPARE(m_f.table(QStringLiteral("temp_dedadodidevori")).size(), 2);
}

void TstTextJournals::fromDate()
{
    TextJournalForm* f = m_f.shown<TextJournalForm>(QStringLiteral("TfrmImportRavezode_FA_RUL"));
    QCOMPARE(f->edtDataIncep->date(), QDate(2024, 3, 1));
    m_f.dialogs().answerFile(QStringLiteral(YRK_SOURCE_DIR "/db/samples/fa_rul.txt"));
    f->btnImporta->click();
    QCOMPARE(m_f.said(), QStringList{"information: GATA!"});
    // The February invoice is before the date: only March's is made.
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc, partener, val_mon from doc where procedura_import = "
                                     "'o_import_ravezode_fa_rul'")),
             QStringList{"FA-1|ZIZERAD SERVICII SRL|1190"});
    QCOMPARE(m_f.sharedCount(QStringLiteral("temp_fact")), 0);
    QCOMPARE(m_f.sessionRows(QStringLiteral("select data_fac, nr_fac, cod_f, suma_t from temp_fact order by ctid")),
             (QStringList{"20240301|FA-1|RO30040055|1190.00", "20240215|FA-0|RO30040055|595.00"}));
}

// A value that is no number stops the import at its file's line: the text
// of a number that is not finite already at the load (the file staged before
// stays), any other at the generation; nothing is made either way.
void TstTextJournals::numberThatIsNoneNamesItsLine_data()
{
    QTest::addColumn<QString>("suma");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("staged"); // the invoice numbers staged afterwards
    QTest::newRow("NaN, at the load") << "NaN" << QStringList{"error: Linia 2, coloana 7: NaN nu este un numar finit!"}
                                      << QStringList{"FA-1", "FA-0"};
    QTest::newRow("Infinity, at the load")
        << "Infinity" << QStringList{"error: Linia 2, coloana 7: Infinity nu este un numar finit!"}
        << QStringList{"FA-1", "FA-0"};
    QTest::newRow("a text, at the generation")
        << "12 lei"
        << QStringList{"error: Randul 2: suma_l nu este un numar (12 lei)", "information: Nu s-a importat numic!",
                       "information: GATA!"}
        << QStringList{"FA-7", "FA-8"};
}

void TstTextJournals::numberThatIsNoneNamesItsLine()
{
    QFETCH(QString, suma);
    QFETCH(QStringList, said);
    QFETCH(QStringList, staged);
    TextJournalForm* f = m_f.shown<TextJournalForm>(QStringLiteral("TfrmImportRavezode_FA_RUL"));
    f->edtDataIncep->setDate(QDate(2024, 1, 1));
    m_f.dialogs().answerFile(QStringLiteral(YRK_SOURCE_DIR "/db/samples/fa_rul.txt"));
    f->btnImporta->click();
    m_f.said();
    const QString before = m_f.value(QStringLiteral("select count(*) from doc"));
    m_f.dialogs().answerFile(m_f.file(
        QStringLiteral("f.txt"),
        QStringLiteral("20240305\tFA-7\tRO\tNU\tRO30040055\tZIZERAD SERVICII SRL\t100\t19\t19\t119\t20240331\t\n"
                       "20240306\tFA-8\tRO\tNU\tRO30040055\tZIZERAD SERVICII SRL\t%1\t19\t19\t119\t20240331\t\n")
            .arg(suma)
            .toUtf8()));
    f->btnImporta->click();
    QCOMPARE(m_f.said(), said);
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc")), before);
    QCOMPARE(m_f.sessionRows(QStringLiteral("select o_import_coloana(rand, 2) from temp_fact order by ctid")), staged);
}

void TstTextJournals::externalInvoiceDefaults()
{
    auto* f = ui::FormRegistry::instance().get<TfrmImportFactFE>(QStringLiteral("TfrmImportFactFE"));
    f->show();
    QCOMPARE(f->edtPunctLucru->text(),
             m_f.value(QStringLiteral("select eu_punct_lucru from emitent where emitent = 'YRK'")));
    QCOMPARE(
        f->edtMagazie->text(),
        m_f.value(QStringLiteral("select coalesce(magazie_sursa_default, '') from emitent where emitent = 'YRK'")));
    QCOMPARE(f->edtGrupareArticol->text(), QStringLiteral("MARFA"));
    // the standard rate of the program's day, read plainly from the table
    QCOMPARE(f->edtProcentTVA->text(), QLocale().toString(standardRate(ui::clock().today())));
}

// The rate offered is the one in force on the day of the documents imported
// today, not one announced for a later day: with the rate of today ending on
// the year's last day and another from the first day of the next, the form
// offers today's, and an invoice dated today is imported at it.
void TstTextJournals::externalInvoiceDefaultIsTheRateOfTheDay()
{
    const QDate today = ui::clock().today();
    const double rate = standardRate(today);
    QVERIFY(rate > 0);
    auto conn = m_f.db().connect();
    const db::Params p = db::Params()
                             .set(QStringLiteral("t"), today, db::ParamType::Date)
                             .set(QStringLiteral("e"), QDate(today.year(), 12, 31), db::ParamType::Date)
                             .set(QStringLiteral("n"), QDate(today.year() + 1, 1, 1), db::ParamType::Date)
                             .set(QStringLiteral("r"), rate);
    conn->exec(QStringLiteral("update tva set data_sf_aplicare = :e where gr_tva = 1 and proc_tva = :r "
                              "and coalesce(data_aplicare, :t) <= :t and coalesce(data_sf_aplicare, :t) >= :t"),
               p);
    conn->exec(QStringLiteral("insert into tva (proc_tva, gr_tva, data_aplicare) values (:r + 4, 1, :n)"), p);
    auto* f = ui::FormRegistry::instance().get<TfrmImportFactFE>(QStringLiteral("TfrmImportFactFE"));
    f->show();
    QCOMPARE(f->edtProcentTVA->text(), QLocale().toString(rate));
    f->edtMagazie->setText(QStringLiteral("M01"));
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("azi.txt"), "Furnizor\tNrDoc\tData\tMoneda\tArticol\tCant\tPret\n"
                                                                 "HU12345678\tFE-AZI\t"
                                                                     + today.toString(Qt::ISODate).toUtf8()
                                                                     + "\tEUR\tConsultanta fiscala\t1\t100\n"));
    f->btnImporta->click();
    QCOMPARE(m_f.said(), QStringList{"information: S-a facut importul"});
    QCOMPARE(m_f.rows(QStringLiteral("select p.proc_tva from doc d join doc_poz p using (data_doc, tip_doc, nr_doc) "
                                     "where d.nr_doc = 'FE-AZI'")),
             QStringList{QString::number(rate)});
}

void TstTextJournals::externalInvoiceRequiredBoxes_data()
{
    QTest::addColumn<int>("empty");
    QTest::addColumn<QString>("message");
    QTest::newRow("work point") << 0 << "Completati punctul de lucru!";
    QTest::newRow("warehouse") << 1 << "Completati magazia!";
    QTest::newRow("posting group") << 2 << "Completati grupa de contare";
    QTest::newRow("VAT") << 3 << "Completati procentul TVA";
}

void TstTextJournals::externalInvoiceRequiredBoxes()
{
    QFETCH(int, empty);
    QFETCH(QString, message);
    auto* f = ui::FormRegistry::instance().get<TfrmImportFactFE>(QStringLiteral("TfrmImportFactFE"));
    f->show();
    QLineEdit* boxes[] = {f->edtPunctLucru, f->edtMagazie, f->edtGrupareArticol, f->edtProcentTVA};
    for (int i = 0; i < 4; ++i)
        boxes[i]->setText(i < empty ? QStringLiteral("x") : QString());
    f->btnImporta->click();
    QCOMPARE(m_f.said(), QStringList{QStringLiteral("information: ") + message});
}

void TstTextJournals::externalInvoiceImport()
{
    auto* f = ui::FormRegistry::instance().get<TfrmImportFactFE>(QStringLiteral("TfrmImportFactFE"));
    f->show();
    f->edtMagazie->setText(QStringLiteral("M01"));
    f->edtProcentTVA->setText(QLocale().toString(19.0));
    // A file of its header alone: no data, nothing called.
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("h.txt"), "Furnizor\tNrDoc\n"));
    f->btnImporta->click();
    QCOMPARE(m_f.said(), QStringList{"information: Fisierul nu contine date sau este intr-un format eronat."});
    m_f.dialogs().answerFile(QStringLiteral(YRK_SOURCE_DIR "/db/samples/factfe_veruzo.txt"));
    f->btnImporta->click();
    QCOMPARE(m_f.said(), QStringList{"information: S-a facut importul"});
    QCOMPARE(m_f.rows(QStringLiteral("select d.tip_doc, d.partener, d.moneda, d.magazie_sursa, p.proc_tva, p.pret from "
                                     "doc d join doc_poz p using (data_doc, tip_doc, nr_doc) where d.nr_doc = "
                                     "'FE-9001'")),
             QStringList{"FactFE|WIZZ AIR HUNGARY LTD|EUR|M01|19|250"});
    // A VAT percent that is no number never reaches the server.
    f->edtProcentTVA->setText(QStringLiteral("nouasprezece"));
    m_f.dialogs().answerFile(QStringLiteral(YRK_SOURCE_DIR "/db/samples/factfe_veruzo.txt"));
    f->btnImporta->click();
    QCOMPARE(m_f.said(), QStringList{"information: Nu s-a facut importul ! 'nouasprezece' nu este un numar valid"});
}

YRK_TEST_MAIN(TstTextJournals)
#include "tst_textjournals.moc"
