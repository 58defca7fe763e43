// Every report the launcher ("Liste Noi") offers, printed through the real
// report service: on the first demo company by the launcher's own Print, on
// the second by the requests the launcher's tables make for the same rows.
// The trial balance, the stock card and the sales journal of the current
// month carry the totals of the rows their export (or the program's list)
// reads for the same period.

#include "core/dmyrk.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/periodrow.h"
#include "platform/soap/soaptransport.h"
#include "report-service/httpserver.h"
#include "report-service/reportservice.h"
#include "reports/exportqueries.h"
#include "reports/frmraportnou.h"
#include "reports/raportnoutables.h"
#include "reportsfixture.h"
#include "services/yrkwebreport.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <poppler-qt6.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace yrk;
using reports::TfrmRaportNou;

namespace {

using test::pdfText;

// The print-out's last "Total general" line, empty when it has none.
QString grandTotalLine(const QString& text)
{
    const qsizetype at = text.lastIndexOf(QStringLiteral("Total general"));
    return at < 0 ? QString() : text.mid(at, text.indexOf(u'\n', at) - at);
}

// With YRK_TEST_PRINTOUTS naming a folder, a print-out is left there to be
// looked at.
void keep(const QByteArray& pdf, const QString& name)
{
    const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QFile f(QDir(dir).filePath(name + QStringLiteral(".pdf")));
    if (f.open(QIODevice::WriteOnly))
        f.write(pdf);
}

// The active rows the launcher offers to the suppliers' application.
QStringList activeCodes(const test::TestDatabase& db)
{
    QStringList codes;
    const db::Result r = db.exec(QStringLiteral("select r_java_service from raport_jr where aplicatie = 'Furnizori' "
                                                "and not coalesce(discontinued, false) order by r_java_service"));
    for (int i = 0; i < r.rowCount(); ++i)
        codes << r.value(i, 0).toString();
    return codes;
}

QDate firstOfMonth(const QDate& d) { return QDate(d.year(), d.month(), 1); }

// "Perioada: 01.11.2026 - 30.11.2026" for the month that starts on `first`.
QString monthPeriodLine(const QDate& first)
{
    return QStringLiteral("Perioada: %1 - %2")
        .arg(first.toString(QStringLiteral("dd.MM.yyyy")), first.addMonths(1).addDays(-1).toString(QStringLiteral("dd.MM.yyyy")));
}

// The text's lines that start with `start`.
QStringList linesStartingWith(const QString& text, const QString& start)
{
    QStringList out;
    for (const QString& line : text.split(u'\n'))
        if (line.trimmed().startsWith(start))
            out << line.trimmed();
    return out;
}

// The amounts ("1.234,56", "-500,00") of a printed line, left to right.
QStringList amountsOf(const QString& line)
{
    static const QRegularExpression re(QStringLiteral(R"((?<![\d.,])-?\d{1,3}(?:\.\d{3})*,\d{2}(?![\d]))"));
    QStringList out;
    for (auto it = re.globalMatch(line); it.hasNext();)
        out << it.next().captured(0);
    return out;
}

// Whether `run` stands in `amounts` as neighbours, in that order.
bool hasRun(const QStringList& amounts, const QStringList& run)
{
    for (qsizetype i = 0; i + run.size() <= amounts.size(); ++i)
        if (amounts.mid(i, run.size()) == run)
            return true;
    return false;
}

} // namespace

class TestRaportNouPrint : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ReportsFixture> m_fx;
    std::unique_ptr<reportservice::ReportService> m_service;
    std::unique_ptr<reportservice::HttpServer> m_http;
    TfrmRaportNou* m_launcher = nullptr;
    QTemporaryDir m_temp;
    QByteArray m_oldTmp;

    // Print on the launcher for `code` over the current month: the PDF it
    // wrote, or empty with `message` holding what the clerk was told.
    QByteArray print(const QString& code, QString& message, const QDate& month = {})
    {
        m_fx->dialogs().clear();
        m_fx->lists().shell().clear();
        if (!m_launcher->dsRaport_jr->locate(QStringLiteral("r_java_service"), code))
            return {};
        m_launcher->btnLunaCurenta->click();
        if (month.isValid()) {
            m_launcher->cxDateEdit1->setValue(month);
            m_launcher->cxDateEdit2->setValue(month.addMonths(1).addDays(-1));
        }
        m_launcher->btnPrint->click();
        message = m_fx->dialogs().lastMessage();
        const auto calls = m_fx->lists().shell().calls();
        if (calls.isEmpty())
            return {};
        QFile f(calls.last().file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The sums of `columns` over the rows of `sql` with data_list holding
    // the current month in all three periods.
    QStringList exportTotals(const QString& sql, const QStringList& columns, const QDate& month = {})
    {
        const QDate s = month.isValid() ? month : firstOfMonth(m_fx->today());
        const QDate e = s.addMonths(1).addDays(-1);
        std::unique_ptr<db::Connection> c = m_fx->database().connect();
        db::Params period;
        for (const char* n : {"data_incep", "data_incep_f", "data_incep_bal"})
            period.set(QString::fromLatin1(n), s, db::ParamType::Date);
        for (const char* n : {"data_sf", "data_sf_f", "data_sf_bal"})
            period.set(QString::fromLatin1(n), e, db::ParamType::Date);
        db::writePeriodRow(*c, period);
        QStringList sums;
        for (const QString& col : columns)
            sums << QStringLiteral("round(coalesce(sum(%1), 0)::numeric, 2)::float8").arg(col);
        db::Params p;
        if (sql.contains(QLatin1String(":pContS")))
            p.set(QStringLiteral("pContS"), QStringLiteral("%"));
        const db::Result r = c->exec(QStringLiteral("select %1 from (%2) x").arg(sums.join(u','), sql), p);
        QStringList out;
        for (int i = 0; i < columns.size(); ++i)
            out << test::amount(r.value(0, i).toDouble());
        return out;
    }

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::ReportsFixture>();
        db::ConnectionParams server = m_fx->database().params();
        server.database.clear();
        m_service = std::make_unique<reportservice::ReportService>(server);
        m_http = std::make_unique<reportservice::HttpServer>(*m_service);
        QVERIFY(m_http->listen(QHostAddress::LocalHost, 0));
        core::gEmitent = "YRK";
        core::gParola = "kqz";
        core::gBazaDate = m_fx->database().name();
        core::gProtocolRapoarte = "http";
        core::gServerRapoarte = QStringLiteral("127.0.0.1:%1").arg(m_http->port());
        soap::setTransport(std::make_shared<soap::HttpSoapTransport>());
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
        m_launcher = ui::FormRegistry::instance().get<TfrmRaportNou>("TfrmRaportNou");
        m_launcher->paramAplicatie = "Furnizori";
        m_launcher->show();
    }

    void cleanupTestCase()
    {
        soap::setTransport(nullptr);
        qputenv("TMPDIR", m_oldTmp);
        m_http.reset();
        m_fx.reset();
    }

    // Every active row of the first company: a PDF, or for the report that
    // exists only as an Excel export the message that says so.
    void everyLauncherRowPrints()
    {
        const QStringList codes = activeCodes(m_fx->database());
        QCOMPARE(codes.size(), 32); // the demo's launcher: 34 rows, two discontinued
        QStringList failed;
        for (const QString& code : codes) {
            QString message;
            const QByteArray pdf = print(code, message);
            if (code == QLatin1String("frmExportExcelRegJurnal_Cercetare")) {
                if (message != reports::kDoarExcel.arg(code) || !pdf.isEmpty())
                    failed << code + QStringLiteral(": ") + message;
                continue;
            }
            const QString text = pdfText(pdf);
            if (text.isEmpty() || !message.isEmpty())
                failed << code + QStringLiteral(": ") + message;
            else if (!text.contains(QStringLiteral("Pagina 1 din")))
                failed << code + QStringLiteral(": no page footer");
            keep(pdf, code);
        }
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u'\n')));
    }

    // The second company, with the requests the launcher's tables make for
    // each row over the current month, its period written first as Print
    // writes it.
    void everyRowOfTheSecondCompanyPrints()
    {
        test::TestDatabase second(QStringLiteral("yrk2_tpl"));
        std::unique_ptr<db::Connection> c = second.connect();
        services::YrkWebReport client(std::make_shared<soap::HttpSoapTransport>());
        client.setUrl(services::YrkWebReport::serviceUrl(QStringLiteral("http"), core::gServerRapoarte));
        services::accessClass a;
        a.user = QStringLiteral("YRK");
        a.password = QStringLiteral("kqz");
        a.dataBase = second.name();
        a.fileType = QStringLiteral("pdf");
        reports::PrintPeriod period;
        period.today = m_fx->today();
        period.start = firstOfMonth(period.today);
        period.end = period.start.addMonths(1).addDays(-1);

        const QStringList codes = activeCodes(second);
        QVERIFY(!codes.isEmpty());
        QStringList failed;
        for (const QString& code : codes) {
            const reports::PrintGroup* group = reports::printGroup(code);
            if (!group) {
                if (!reports::excelTarget(code))
                    failed << code + QStringLiteral(": no print and no Excel export");
                continue;
            }
            a.reportName = code;
            try {
                QByteArray pdf;
                if (group->dataList) {
                    const auto d = reports::sixDates(*group, period);
                    services::paramDataList p;
                    p.dataIncep = services::YrkWebReport::atNoon(d[0]);
                    p.dataSf = services::YrkWebReport::atNoon(d[1]);
                    p.dataIncepFin = services::YrkWebReport::atNoon(d[2]);
                    p.dataSfFin = services::YrkWebReport::atNoon(d[3]);
                    p.dataIncepBal = services::YrkWebReport::atNoon(d[4]);
                    p.dataSfBal = services::YrkWebReport::atNoon(d[5]);
                    p.monedaRaportare = QStringLiteral("Lei");
                    p.cursRaportare = 1;
                    p.whereClause = reports::assembleWhere(*group, {});
                    pdf = client.printRaportDataList(a, p, 600000);
                } else {
                    if (group->preparation != reports::Preparation::None) {
                        db::Params w;
                        w.set(QStringLiteral("data_incep"), period.start, db::ParamType::Date);
                        w.set(QStringLiteral("data_sf"), period.end, db::ParamType::Date);
                        db::writePeriodRow(*c, w);
                    }
                    pdf = client.printRaportDoiParam(a, group->title(period), group->where(period, {}));
                }
                if (pdfText(pdf).isEmpty())
                    failed << code + QStringLiteral(": no text");
                keep(pdf, QStringLiteral("yrk2_") + code);
            } catch (const services::Exception& e) {
                failed << code + QStringLiteral(": ") + e.message();
            }
        }
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u'\n')));
    }

    // The trial balance of the current month prints the totals its Excel
    // export sums, and it closes: opening, turnover, total amounts and
    // closing each equal on the debit and the credit side (double entry).
    void trialBalanceTotalsAreTheExports()
    {
        const QStringList cols{"sold_db_init_lei", "sold_cr_init_lei", "rulaj_db_lei", "rulaj_cr_lei",
                               "total_sume_db_lei", "total_sume_cr_lei", "sold_db_lei", "sold_cr_lei"};
        const QStringList expected = exportTotals(reports::exportQuery("TfrmExportExcelBalA"), cols);
        QCOMPARE(expected[0], expected[1]);
        QCOMPARE(expected[2], expected[3]);
        QCOMPARE(expected[4], expected[5]);
        QVERIFY(expected[2] != test::amount(0)); // the demo moves in the current month
        QString message;
        const QString text = pdfText(print(QStringLiteral("rCoBalanta_A"), message));
        QVERIFY2(message.isEmpty(), qPrintable(message));
        const QString period = QStringLiteral("Perioada: %1 - %2")
                                   .arg(firstOfMonth(m_fx->today()).toString(QStringLiteral("dd.MM.yyyy")),
                                        firstOfMonth(m_fx->today()).addMonths(1).addDays(-1).toString(QStringLiteral("dd.MM.yyyy")));
        QVERIFY2(text.contains(period), qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("Balanta analitica")));
        const QString totalLine = grandTotalLine(text);
        QVERIFY(!totalLine.isEmpty());
        for (const QString& amount : expected)
            QVERIFY2(totalLine.contains(amount), qPrintable(amount + QStringLiteral(" not in ") + totalLine));
    }

    // The sales journal prints the sums its Excel export gives for the
    // month. The first company sells in few months: the latest month with a
    // customer invoice up to today.
    void salesJournalTotalsAreTheExports()
    {
        const QStringList cols{"val_doc", "val_baza1", "val_tva1"};
        const QDate s = m_fx->database()
                            .exec(QStringLiteral("select date_trunc('month', max(data_doc))::date from doc "
                                                 "where tip_doc = 'FactCI' and data_doc <= current_date"))
                            .value(0, 0)
                            .toDate();
        QVERIFY(s.isValid());
        const QString sql = QStringLiteral("select * from (%1) j where j.data_doc between '%2' and '%3'")
                                .arg(reports::exportQuery("TfrmExportJurnalVanzTVAinclus"), s.toString(Qt::ISODate),
                                     s.addMonths(1).addDays(-1).toString(Qt::ISODate));
        const QStringList expected = exportTotals(sql, cols, s);
        QVERIFY(expected[0] != test::amount(0));
        QString message;
        const QByteArray pdf = print(QStringLiteral("rCLJurnalVanzariCuTVAInclus"), message, s);
        keep(pdf, QStringLiteral("jurnal_vanzari_luna_cu_vanzari"));
        const QString text = pdfText(pdf);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QVERIFY(text.contains(QStringLiteral("Jurnal pentru Vanzari cu TVA inclus ") + reports::monthTitle(s)));
        const QString totalLine = grandTotalLine(text);
        QVERIFY(!totalLine.isEmpty());
        for (const QString& amount : expected)
            QVERIFY2(totalLine.contains(amount), qPrintable(amount + QStringLiteral(" not in ") + totalLine));
    }

    // The stock card prints the values the program's stock-card list sums
    // over the month: opening, in, out.
    void stockCardTotalsAreTheLists()
    {
        const QStringList expected = exportTotals(QStringLiteral("select * from view_stoc_la_data_balanta_fisa"),
                                                  {"valoare_sold_init", "valoare_stoc_i", "valoare_stoc_e"});
        QString message;
        const QString text = pdfText(print(QStringLiteral("rStocFisaMagazie"), message));
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QVERIFY(text.contains(QStringLiteral("Fisa de magazie")));
        const QString totalLine = grandTotalLine(text);
        QVERIFY(!totalLine.isEmpty());
        for (const QString& amount : expected)
            QVERIFY2(totalLine.contains(amount), qPrintable(amount + QStringLiteral(" not in ") + totalLine));
    }

    // A row a user added with a code nobody prints: its code and a clear
    // message, and the next row still prints.
    void unknownCodeIsNamed()
    {
        m_fx->database().exec(QStringLiteral(
            "insert into raport_jr (r_java_service, den_raport, aplicatie, clasa, discontinued) "
            "values ('rCodAdaugatDeUtilizator', 'Raport adaugat', 'Furnizori', 'Alte', false)"));
        m_launcher->dsRaport_jr->refresh();
        QString message;
        QVERIFY(print(QStringLiteral("rCodAdaugatDeUtilizator"), message).isEmpty());
        QCOMPARE(message, reports::kCodNecunoscut.arg(QStringLiteral("rCodAdaugatDeUtilizator")));
        QVERIFY(!pdfText(print(QStringLiteral("rCoBalanta_A"), message)).isEmpty());
        QVERIFY2(message.isEmpty(), qPrintable(message));
    }

    // A period typed upside down never reaches the service.
    void upsideDownPeriodIsRefused()
    {
        m_fx->dialogs().clear();
        m_fx->lists().shell().clear();
        QVERIFY(m_launcher->dsRaport_jr->locate(QStringLiteral("r_java_service"), QStringLiteral("rCoBalanta_A")));
        m_launcher->cxDateEdit1->setValue(m_fx->today());
        m_launcher->cxDateEdit2->setValue(m_fx->today().addDays(-1));
        m_launcher->btnPrint->click();
        QCOMPARE(m_fx->dialogs().lastMessage(), reports::kPerioadaInversata);
        QVERIFY(m_fx->lists().shell().calls().isEmpty());
    }

    // ------------------------------------------------------------------
    // The purchase journals, the Intrastat declaration, the debtors and
    // creditors and the analytic trial balance, each read as its reader
    // reads it, against the tables.

    // The first day of the month `sql` names (a date of that month).
    QDate monthOf(const QString& sql)
    {
        const QDate d = m_fx->database().exec(sql).value(0, 0).toDate();
        return d.isValid() ? firstOfMonth(d) : QDate();
    }

    QStringList column(const QString& sql)
    {
        QStringList out;
        const db::Result r = m_fx->database().exec(sql);
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, 0).toString();
        return out;
    }

    // What a row prints, printed by the launcher for the month that starts
    // on `month`; `problem` says what of the caption, the period asked and
    // the one Total general (every amount is in Lei) it lacks.
    QString printedMonth(const QString& code, const QDate& month, const QString& caption, QString& problem)
    {
        QString message;
        const QByteArray pdf = print(code, message, month);
        keep(pdf, code + QStringLiteral("_") + month.toString(QStringLiteral("yyyy_MM")));
        const QString text = pdfText(pdf);
        if (!message.isEmpty() || text.isEmpty())
            problem = code + QStringLiteral(": ") + message;
        else if (!text.contains(caption))
            problem = caption + QStringLiteral(" not in:\n") + text.left(600);
        else if (!text.contains(monthPeriodLine(month)))
            problem = monthPeriodLine(month) + QStringLiteral(" not in:\n") + text.left(600);
        else if (text.count(QStringLiteral("Total general")) != 1)
            problem = QStringLiteral("not one Total general:\n") + text;
        return text;
    }

    void purchaseJournals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("month");   // a date of the month printed
        QTest::addColumn<QString>("belongs"); // the month's documents it prints, by number
        QTest::addColumn<QString>("groups");  // its group captions, each printed once
        QTest::addColumn<QString>("absent");  // what it never prints
        // The purchase documents kept in the VAT journal, with lines, of the
        // month of a date (`shift` months later): `what` of each.
        const auto journal = [](const QString& what, const QString& date, int shift = 0) {
            return QStringLiteral("select distinct %1 from doc d join tip_doc t on t.tip_doc = d.tip_doc and t.urm_plata "
                                  "where d.da_nu_jurnal_tva and d.data_anulare is null and exists (select 1 from doc_poz p "
                                  "where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc) "
                                  "and date_trunc('month', d.data_doc) = date_trunc('month', (%2)) + interval '%3 month' ")
                .arg(what, date)
                .arg(shift);
        };
        // The month of the intra-community acquisition AT-5501; none of the
        // month before is printed.
        const QString intracom = QStringLiteral("select data_doc from doc where nr_doc = 'AT-5501'");
        const QString numbers = QStringLiteral("d.nr_doc");
        QTest::newRow("journal") << "JurnalCumparari" << "Jurnal de cumparari" << intracom << journal(numbers, intracom)
                                 << journal(QStringLiteral("'Jurnal: ' || coalesce(d.tip_jurnal_c, 'Deductibile')"), intracom)
                                 << journal(numbers, intracom, -1);
        QTest::newRow("per work point")
            << "rFZJurnalCumpPL" << "Jurnal de cumparari pe punct de lucru" << intracom << journal(numbers, intracom)
            << journal(QStringLiteral("'Punct de lucru: ' || d.eu_punct_lucru"), intracom) << journal(numbers, intracom, -1);
        // One line per supplier: the suppliers, never a document number.
        QTest::newRow("cumulated") << "rFZJurnalCumpCumulat" << "Jurnal de cumparari cumulat" << intracom
                                   << journal(QStringLiteral("d.partener"), intracom) << QString()
                                   << journal(numbers, intracom);
        // VAT on payment: the month of the latest such document, with those
        // of earlier months a payment of that month settles; a document of
        // the month under ordinary VAT is never printed.
        const QString onPayment = QStringLiteral("select max(data_doc) from doc where da_nu_tva_la_incasare and data_anulare is null");
        QTest::newRow("VAT on payment")
            << "rFZJurnalCumpCuTVADeductibil" << "Jurnal de cumparari cu TVA deductibila la plata" << onPayment
            << QStringLiteral("select d.nr_doc from doc d where d.da_nu_tva_la_incasare and d.data_anulare is null "
                              "and (date_trunc('month', d.data_doc) = date_trunc('month', (%1)) or exists (select 1 "
                              "from doc_fin l where l.data_doc_com = d.data_doc and l.tip_doc_com = d.tip_doc and "
                              "l.nr_doc_com = d.nr_doc and date_trunc('month', l.data_doc_fin) = date_trunc('month', (%1))))")
                   .arg(onPayment)
            << QString() << journal(numbers, onPayment) + QStringLiteral(" and not d.da_nu_tva_la_incasare");
    }

    // Each purchase journal of the month prints the month's documents it
    // lists (and those alone), in its own groups, each once.
    void purchaseJournals()
    {
        QFETCH(QString, code);
        QFETCH(QString, caption);
        QFETCH(QString, month);
        QFETCH(QString, belongs);
        QFETCH(QString, groups);
        QFETCH(QString, absent);
        const QDate first = monthOf(month);
        QVERIFY(first.isValid());
        QString problem;
        const QString text = printedMonth(code, first, caption, problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QStringList present = column(belongs);
        QVERIFY(!present.isEmpty()); // the demo fills the month
        for (const QString& x : present)
            QVERIFY2(text.contains(x), qPrintable(x + QStringLiteral(" not in:\n") + text));
        if (!groups.isEmpty()) {
            const QStringList headers = column(groups);
            QVERIFY(!headers.isEmpty());
            for (const QString& h : headers)
                QVERIFY2(linesStartingWith(text, h).size() == 1, qPrintable(h + QStringLiteral(" not once in:\n") + text));
        }
        const QStringList never = column(absent);
        QVERIFY(!never.isEmpty());
        for (const QString& x : never)
            QVERIFY2(!text.contains(x), qPrintable(x + QStringLiteral(" printed:\n") + text));
        // A month the demo fills: its totals are not zero.
        QStringList totals = amountsOf(grandTotalLine(text));
        totals.removeAll(test::amount(0));
        QVERIFY2(!totals.isEmpty(), qPrintable(grandTotalLine(text)));
    }

    // The journal of the month of an intra-community acquisition prints its
    // base and the VAT the buyer states for it, and the month's totals of
    // those columns, worked out from the documents' lines.
    void purchaseJournalPrintsIntraCommunityAcquisitions()
    {
        const QDate day = m_fx->database().exec(QStringLiteral("select data_doc from doc where nr_doc = 'AT-5501'")).value(0, 0).toDate();
        QVERIFY(day.isValid());
        const QDate first = firstOfMonth(day);
        // Each line's base in Lei, at the invoice's rate; the VAT the buyer
        // states at the standard rate of 19 %, line by line: AT-5501 is
        // 100 x 2.50 + 40 x 5.375 = 465 EUR at 4.97, 1,242.50 + 1,068.55 =
        // 2,311.05 Lei, VAT 236.08 + 203.02 = 439.10.
        const QString lines = QStringLiteral(
            "select d.nr_doc, round((p.cant * p.pret * coalesce(d.curs, 1))::numeric, 2) as baza from doc d "
            "join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc "
            "join tip_doc td on td.tip_doc = d.tip_doc and td.urm_plata "
            "where d.da_nu_ue and d.da_nu_jurnal_tva and d.data_anulare is null "
            "and d.data_doc between '%1' and '%2'")
                                  .arg(first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate));
        const db::Result own = m_fx->database().exec(
            QStringLiteral("select sum(baza)::float8, sum(round(baza * 19 / 100, 2))::float8 from (%1) l where nr_doc = 'AT-5501'").arg(lines));
        QCOMPARE(test::amount(own.value(0, 0).toDouble()), test::amount(2311.05));
        QCOMPARE(test::amount(own.value(0, 1).toDouble()), test::amount(439.10));
        const db::Result month = m_fx->database().exec(
            QStringLiteral("select sum(baza)::float8, sum(round(baza * 19 / 100, 2))::float8 from (%1) l").arg(lines));
        for (const char* code : {"JurnalCumparari", "rFZJurnalCumpPL"}) {
            QString message;
            const QString text = pdfText(print(QString::fromLatin1(code), message, first));
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QStringList row = linesStartingWith(text, day.toString(QStringLiteral("dd.MM.yyyy")));
            row = row.filter(QStringLiteral("AT-5501"));
            QCOMPARE(row.size(), 1);
            QVERIFY2(hasRun(amountsOf(row[0]), {test::amount(2311.05), test::amount(439.10)}), qPrintable(row[0]));
            const QString total = grandTotalLine(text);
            const QStringList intra{test::amount(month.value(0, 0).toDouble()), test::amount(month.value(0, 1).toDouble())};
            QVERIFY2(hasRun(amountsOf(total), intra), qPrintable(intra.join(u' ') + QStringLiteral(" not in ") + total));
        }
    }

    // The Intrastat declaration of the month: its period, each country of
    // dispatch once, the suppliers of the Union only, and the invoiced value
    // the documents' lines make.
    void intrastatDeclarationPerCountry()
    {
        const QDate first = monthOf(QStringLiteral("select data_doc from doc where nr_doc = 'AT-5501'"));
        const QString month = QStringLiteral("d.data_doc between '%1' and '%2'")
                                  .arg(first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate));
        const QString arrivals = QStringLiteral(
            "from doc d join partener pa on pa.partener = d.partener "
            "join tara t on t.tara = pa.tara or t.tara_2 = pa.tara "
            "join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc "
            "left join articol a on a.articol = p.articol "
            "where d.tip_doc in ('FactFI', 'FactFE') and t.da_nu_ue and t.tara <> 'ROU' and d.data_anulare is null "
            "and coalesce(a.da_nu_stocabil, true) and ") + month;
        const QStringList countries = column(QStringLiteral("select distinct t.tara ") + arrivals);
        QVERIFY(countries.size() >= 2);
        QString problem;
        const QString text =
            printedMonth(QStringLiteral("rDeclaratieIntrastat"), first, QStringLiteral("Declaratie Intrastat"), problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        for (const QString& c : countries)
            QCOMPARE(linesStartingWith(text, QStringLiteral("Tara de expediere: ") + c + u' ').size(), 1);
        QCOMPARE(linesStartingWith(text, QStringLiteral("Tara de expediere:")).size(), countries.size());
        for (const QString& nr : column(QStringLiteral("select distinct d.nr_doc ") + arrivals))
            QVERIFY2(text.contains(nr), qPrintable(nr));
        // A Romanian supplier's invoice of the month is no arrival.
        const QStringList local = column(QStringLiteral(
            "select d.nr_doc from doc d join partener pa on pa.partener = d.partener where d.tip_doc = 'FactFI' "
            "and pa.tara in ('RO', 'ROU') and d.data_anulare is null and ") + month);
        QVERIFY(!local.isEmpty());
        for (const QString& nr : local)
            QVERIFY2(!text.contains(nr), qPrintable(nr));
        // The value invoiced: each line at the invoice's rate, in Lei.
        const QString value = test::amount(m_fx->database()
                                               .exec(QStringLiteral("select sum(round((p.cant * p.pret * coalesce(d.curs, 1))::numeric, 2))::float8 ") + arrivals)
                                               .value(0, 0)
                                               .toDouble());
        QVERIFY2(grandTotalLine(text).contains(value), qPrintable(value + QStringLiteral(" not in ") + grandTotalLine(text)));
    }

    // The debtors and creditors of the month they move in: each by name,
    // per account, with its turnover from the postings; no column names.
    void debtorsAndCreditorsWithTheirAmounts()
    {
        const QString postings = QStringLiteral(
            "from doc_contare c join doc d on d.data_doc = c.data_doc and d.tip_doc = c.tip_doc and d.nr_doc = c.nr_doc "
            "where d.data_anulare is null and coalesce(c.partener, d.deb_cred) is not null ");
        const QString debit = QStringLiteral("and c.conts_db in (select conts from deb_cred_conts) ");
        const QString credit = QStringLiteral("and c.conts_cr in (select conts from deb_cred_conts) ");
        // The month with the most postings of debtors and creditors.
        const QDate first = monthOf(QStringLiteral("select date_trunc('month', c.data_doc)::date ") + postings
                                    + QStringLiteral("and (c.conts_db in (select conts from deb_cred_conts) or c.conts_cr in "
                                                     "(select conts from deb_cred_conts)) group by 1 order by count(*) desc, 1 desc limit 1"));
        QVERIFY(first.isValid());
        const QString month = QStringLiteral("and c.data_doc between '%1' and '%2' ")
                                  .arg(first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate));
        QString problem;
        const QString text = printedMonth(QStringLiteral("rFinBalantaDebitoriCreditori"), first,
                                          QStringLiteral("Balanta debitori si creditori"), problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        for (const char* raw : {"eu_punct_lucru", "deb_cred", "sortare", "conts", "rulaj_db"})
            QVERIFY2(!text.contains(QLatin1String(raw)), raw);
        const QStringList who = column(QStringLiteral("select distinct coalesce(c.partener, d.deb_cred) ") + postings + month
                                       + QStringLiteral("and (c.conts_db in (select conts from deb_cred_conts) or c.conts_cr in "
                                                        "(select conts from deb_cred_conts))"));
        QVERIFY(!who.isEmpty());
        for (const QString& w : who)
            QVERIFY2(text.contains(w), qPrintable(w + QStringLiteral(" not in:\n") + text));
        // One line per debtor and account: the accounts that moved in the
        // month or hold a balance at its start (an account without its
        // analytic code is its synthetic one).
        const QString sides = QStringLiteral(
            "select coalesce(nullif(c.conta_db, ''), c.conts_db) as cont, coalesce(c.partener, d.deb_cred) as who, "
            "c.data_doc, c.valoare_lei as suma ") + postings + debit
            + QStringLiteral(" union all select coalesce(nullif(c.conta_cr, ''), c.conts_cr), coalesce(c.partener, d.deb_cred), "
                             "c.data_doc, -c.valoare_lei ") + postings + credit;
        const db::Result lines = m_fx->database().exec(
            QStringLiteral("select who, count(*) from (select cont, who from (%1) m group by cont, who having "
                           "round(coalesce(sum(suma) filter (where data_doc < '%2'), 0)::numeric, 2) <> 0 "
                           "or count(*) filter (where data_doc between '%2' and '%3') > 0) x group by who")
                .arg(sides, first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate)));
        QVERIFY(lines.rowCount() > 0);
        for (int i = 0; i < lines.rowCount(); ++i) {
            const QString w = lines.value(i, 0).toString();
            QCOMPARE(linesStartingWith(text, w + u' ').size(), lines.value(i, 1).toInt());
        }
        const auto sum = [&](const QString& side) {
            return test::amount(m_fx->database()
                                    .exec(QStringLiteral("select coalesce(sum(c.valoare_lei), 0)::float8 ") + postings + month + side)
                                    .value(0, 0)
                                    .toDouble());
        };
        // Opening debit, opening credit, then the month's debit and credit.
        const QStringList total = amountsOf(grandTotalLine(text));
        QCOMPARE(total.size(), 6);
        QCOMPARE(total[2], sum(debit));
        QCOMPARE(total[3], sum(credit));
        QVERIFY(total[2] != test::amount(0) || total[3] != test::amount(0));
    }

    // The analytic trial balance of the latest month up to today in which an
    // account moves that moved in the months before, column by column as the
    // program's own trial balance reads it (debit and credit apart, by
    // position): that account, whose row adds up (the year's opening, the
    // months before and the month make its total amounts, their difference
    // the closing), and an account with a credit balance.
    void analyticTrialBalanceColumnByColumn()
    {
        const QStringList cols{"sold_db_init_lei", "sold_cr_init_lei", "total_rulaj_db_ant_lei", "total_rulaj_cr_ant_lei",
                               "rulaj_db_lei", "rulaj_cr_lei", "total_sume_db_lei", "total_sume_cr_lei",
                               "sold_db_lei", "sold_cr_lei"};
        std::unique_ptr<db::Connection> c = m_fx->database().connect();
        QDate first;
        db::Result own;
        for (int back = 0; back < 3 && own.rowCount() < 2; ++back) {
            first = firstOfMonth(m_fx->today()).addMonths(-back);
            db::Params period;
            for (const char* n : {"data_incep", "data_incep_f", "data_incep_bal"})
                period.set(QString::fromLatin1(n), first, db::ParamType::Date);
            for (const char* n : {"data_sf", "data_sf_f", "data_sf_bal"})
                period.set(QString::fromLatin1(n), first.addMonths(1).addDays(-1), db::ParamType::Date);
            db::writePeriodRow(*c, period);
            own = c->exec(QStringLiteral(
                              "(select conta, %1 from view_contab_bal_balanta_a_prez_sold where total_rulaj_db_ant_lei <> 0 "
                              "and rulaj_db_lei <> 0 order by conta limit 1) union all (select conta, %1 from "
                              "view_contab_bal_balanta_a_prez_sold where sold_cr_lei <> 0 and rulaj_cr_lei <> 0 "
                              "order by conta limit 1)")
                              .arg(cols.join(u',')));
        }
        QCOMPARE(own.rowCount(), 2);
        QString message;
        const QByteArray pdf = print(QStringLiteral("rCoBalanta_A"), message, first);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Balanta analitica")));
        QVERIFY(text.contains(monthPeriodLine(first)));
        for (int r = 0; r < own.rowCount(); ++r) {
            const QString account = own.value(r, 0).toString();
            const QStringList line = linesStartingWith(text, account + u' ');
            QCOMPARE(line.size(), 1);
            QStringList expected;
            for (int i = 0; i < cols.size(); ++i)
                expected << test::amount(own.value(r, i + 1).toDouble());
            QCOMPARE(amountsOf(line[0]), expected);
        }
        // The first account adds up on paper, on both sides (371.01 on the
        // demo's build day: 70,828.88 + 1,307,592.64 + 139,664.84 =
        // 1,518,086.36 debit), and closes at total debit - total credit.
        const QStringList row = amountsOf(linesStartingWith(text, own.value(0, 0).toString() + u' ').value(0));
        QCOMPARE(row.size(), 10);
        const auto value = [](const QString& a) { return QString(a).remove(u'.').replace(u',', u'.').toDouble(); };
        for (int side = 0; side < 2; ++side)
            QCOMPARE(test::amount(value(row[side]) + value(row[2 + side]) + value(row[4 + side])), row[6 + side]);
        QCOMPARE(test::amount(value(row[8]) - value(row[9])), test::amount(value(row[6]) - value(row[7])));
        QVERIFY(value(row[2]) != 0 && value(row[4]) != 0);
    }
};

YRK_TEST_MAIN(TestRaportNouPrint)
#include "tst_raportnouprint.moc"
