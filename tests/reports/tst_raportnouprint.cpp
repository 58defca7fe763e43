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
};

YRK_TEST_MAIN(TestRaportNouPrint)
#include "tst_raportnouprint.moc"
