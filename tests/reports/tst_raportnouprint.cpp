// Every report the launcher ("Liste Noi") offers, printed through the real
// report service: on the first demo company by the launcher's own Print, on
// the second by the requests the launcher makes for the same rows. One table
// says what each row's print-out must show, checked against the company's
// tables rather than the query the service prints from. The trial balance,
// the stock card and the sales journal carry the totals of the rows their
// export (or the program's list) reads for the same period.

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
#include <algorithm>

using namespace yrk;
using reports::TfrmRaportNou;

namespace {

using test::pdfText;

// ---------------------------------------------------------------------------
// What each launcher row prints. The queries read the company's tables (the
// documents, their payments and postings), not the rows the service prints
// from; they take the period printed as :s and :e.

// The line that names the period of a print-out.
enum class Shown {
    Period, // "Perioada: S - E"
    AtEnd,  // "La data: E", a report of what is left at a date
    Month,  // "Perioada: " the first and last day of S's month (the journals)
};

struct RowCheck {
    const char* code;
    // A day of the month to print, where the demo fills it; empty: the
    // current month.
    const char* month;
    Shown shown;
    // Documents, partners or accounts of which at least one is printed; a
    // query that finds none asks for the line that says no row was found
    // (empty: not checked).
    const char* belongs;
    // None of these is printed.
    const char* foreign = "";
    // The currency and amount of each "Total general <currency>".
    const char* totals = "";
    // Amounts in several currencies: every "Total general" names one.
    bool currencies = false;
};

// An invoice still open at :e, by its own value and the payments linked to it
// up to that day; `followed` is the flag of its document type.
#define OPEN_DOCS(followed)                                                                                           \
    " from doc d join tip_doc t on t.tip_doc = d.tip_doc where t." followed " and d.data_doc <= :e"                \
    " and d.data_anulare is null and d.val_mon - coalesce((select sum(f.val_com) from doc_fin f"                    \
    " where f.data_doc_com = d.data_doc and f.tip_doc_com = d.tip_doc and f.nr_doc_com = d.nr_doc"                  \
    " and f.data_doc_fin <= :e), 0) > 1"
// The documents of one side (customers or suppliers) that the other side
// never uses.
#define OWN_DOCS(followed, other)                                                                                     \
    "select d.nr_doc from doc d join tip_doc t on t.tip_doc = d.tip_doc where t." followed                          \
    " except select d.nr_doc from doc d join tip_doc t on t.tip_doc = d.tip_doc where t." other
#define OWN_ACCOUNTS(followed, fallback, other, otherFallback)                                                        \
    "select coalesce(d.conta_doc, d.conts_doc, '" fallback "') from doc d join tip_doc t on t.tip_doc = d.tip_doc"  \
    " where t." followed " except select coalesce(d.conta_doc, d.conts_doc, '" otherFallback "') from doc d"        \
    " join tip_doc t on t.tip_doc = d.tip_doc where t." other
// The payments of the period to the documents followed for payment, by the
// currency of the payment.
#define SUPPLIER_PAYMENTS                                                                                             \
    " from doc_fin f join doc fd on fd.data_doc = f.data_doc_fin and fd.tip_doc = f.tip_doc_fin"                    \
    " and fd.nr_doc = f.nr_doc_fin join tip_doc t on t.tip_doc = f.tip_doc_com where t.urm_plata"                  \
    " and fd.data_anulare is null and f.data_doc_fin between :s and :e"
// An advance paid to a supplier: a payment on an advance account, less what
// was allotted to invoices up to :e.
#define SUPPLIER_ADVANCES                                                                                             \
    " from doc d join tip_doc t on t.tip_doc = d.tip_doc where d.conts_avans is not null and d.data_anulare is null" \
    " and d.data_doc <= :e and (t.plata_b or t.plata_c or t.plata_debcred) and d.val_mon - coalesce((select"        \
    " sum(f.val_fin) from doc_fin f where f.data_doc_fin = d.data_doc and f.tip_doc_fin = d.tip_doc"                \
    " and f.nr_doc_fin = d.nr_doc and coalesce(f.data_repartizare, d.data_doc) <= :e), 0) <> 0"
// The rests as the program's rests view takes them at :e (it holds the
// rules a rest follows: the value from the lines, the VAT not owed), summed
// per currency here.
#define REST_TOTALS(followed)                                                                                         \
    "select moneda, sum(rest_mon_com) from view_doc_com_rest where " followed " and rest_mon_com <> 0"              \
    " group by moneda"
// The last month up to today holding a document of the types `which` keeps.
#define LAST_MONTH(which)                                                                                             \
    "select max(d.data_doc) from doc d join tip_doc t on t.tip_doc = d.tip_doc where d.data_doc <= current_date"   \
    " and d.data_anulare is null and " which
// The documents of one type dated in the period.
#define DOCS_IN_PERIOD(type) "select d.nr_doc from doc d where d.tip_doc = '" type "' and d.data_doc between :s and :e"
// The articles of the documents of the period that `which` keeps.
#define ARTICLES(which)                                                                                               \
    "select p.articol from doc_poz p join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc"               \
    " and d.nr_doc = p.nr_doc join tip_doc t on t.tip_doc = d.tip_doc where " which " and d.data_doc between :s and :e"
#define ADVANCE_TOTALS                                                                                                \
    "select coalesce(d.moneda, 'Lei'), sum(d.val_mon - coalesce((select sum(f.val_fin) from doc_fin f"             \
    " where f.data_doc_fin = d.data_doc and f.tip_doc_fin = d.tip_doc and f.nr_doc_fin = d.nr_doc"                  \
    " and coalesce(f.data_repartizare, d.data_doc) <= :e), 0))" SUPPLIER_ADVANCES " group by 1"
#define LAST_PAYMENT                                                                                                  \
    "select max(f.data_doc_fin) from doc_fin f join tip_doc t on t.tip_doc = f.tip_doc_com where t.urm_plata"      \
    " and f.data_doc_fin <= current_date"
#define NO_ADVANCE "select d.nr_doc from doc d where d.conts_avans is not null except select f.nr_doc_fin" SUPPLIER_PAYMENTS
#define PAYMENT_TOTALS "select coalesce(fd.moneda, 'Lei'), sum(f.val_fin)" SUPPLIER_PAYMENTS " group by 1"
// A consumption note of the current month may not have left the warehouse
// yet: the last month before it.
#define CONSUMPTION_MONTH LAST_MONTH("d.tip_doc = 'BC' and d.data_doc < date_trunc('month', current_date)")
#define POSTED(where)                                                                                                 \
    "select c.conta_db from doc_contare c where c.data_doc between :s and :e and " where                            \
    " union select c.conta_cr from doc_contare c where c.data_doc between :s and :e and " where

const QList<RowCheck>& rowChecks()
{
    static const QList<RowCheck> rows = {
        // Suppliers: balances, rests, advances and payments.
        {"FurnizoriSolduri", "", Shown::Period,
         "select d.partener" OPEN_DOCS("urm_plata"), OWN_DOCS("urm_incasare", "urm_plata"), "", true},
        {"rFZRestPlataCentr_MonedaContPart", "", Shown::AtEnd, "select d.partener" OPEN_DOCS("urm_plata"),
         OWN_ACCOUNTS("urm_incasare", "411", "urm_plata", "401"), REST_TOTALS("urm_plata"), true},
        {"rFZRestPlataDet_MonedaScadenta", "", Shown::AtEnd, "select d.nr_doc" OPEN_DOCS("urm_plata"),
         OWN_DOCS("urm_incasare", "urm_plata"), REST_TOTALS("urm_plata"), true},
        {"rFZSolduriAvansuriFurnDet_ContFurn", "", Shown::AtEnd, "select d.nr_doc" SUPPLIER_ADVANCES,
         OWN_DOCS("urm_incasare", "urm_plata"),
         ADVANCE_TOTALS, true},
        {"rFZBalAvDet_ContFurnizor", "", Shown::Period, "select d.nr_doc" SUPPLIER_ADVANCES,
         OWN_DOCS("urm_incasare", "urm_plata"),
         ADVANCE_TOTALS, true},
        // No advance is a payment of the period.
        {"rFZPlatiInPerDer_MonedaFurnizor", LAST_PAYMENT,
         Shown::Period, "select f.nr_doc_fin" SUPPLIER_PAYMENTS,
         NO_ADVANCE, PAYMENT_TOTALS, true},
        {"rFZPlatiInPerDer_MonedaContFurnizor", LAST_PAYMENT,
         Shown::Period, "select coalesce(fd.conta_doc, fd.conts_doc)" SUPPLIER_PAYMENTS,
         NO_ADVANCE, PAYMENT_TOTALS, true},

        // Customers: the detailed and the summed rest read the same documents.
        {"rCLRestIncFaraAvDet_MonedaContPart", "", Shown::AtEnd,
         "select d.nr_doc from doc d join tip_doc t on t.tip_doc = d.tip_doc where t.urm_incasare and d.data_doc <= :e"
         " and d.data_anulare is null and d.val_mon - coalesce((select sum(f.val_com) from doc_fin f"
         " where f.data_doc_com = d.data_doc and f.tip_doc_com = d.tip_doc and f.nr_doc_com = d.nr_doc"
         " and f.data_doc_fin <= :e), 0) between 0.01 and 0.5",
         OWN_DOCS("urm_plata", "urm_incasare"), REST_TOTALS("urm_incasare"), true},
        {"rCLRestIncFaraAvCentr_MonedaContPart", "", Shown::AtEnd, "select d.partener" OPEN_DOCS("urm_incasare"),
         OWN_ACCOUNTS("urm_plata", "401", "urm_incasare", "411"), REST_TOTALS("urm_incasare"), true},
        {"rCLRestIncEfFinanciareDet_MonedaGrPartPart", "", Shown::AtEnd, "select d.nr_doc" OPEN_DOCS("urm_incasare"),
         OWN_DOCS("urm_plata", "urm_incasare"), "", true},
        {"rCLAdaosComInPerCentr", LAST_MONTH("d.tip_doc = 'FactCI'"), Shown::Period,
         "select d.partener from doc d where d.tip_doc = 'FactCI' and d.data_doc between :s and :e"},
        {"rCLJurnalVanzariCuTVAInclus", LAST_MONTH("d.tip_doc = 'FactCI'"), Shown::Month,
         DOCS_IN_PERIOD("FactCI"),
         OWN_DOCS("urm_plata", "urm_incasare")},
        {"rCLJurnalVanzariCuTVAInclus_UENEU", LAST_MONTH("d.tip_doc = 'FactCI'"), Shown::Month,
         DOCS_IN_PERIOD("FactCI"),
         OWN_DOCS("urm_plata", "urm_incasare")},

        // Accounting.
        {"rCOCheltVenPeLoc", "", Shown::Period, POSTED("(c.conts_db like '6%' or c.conts_cr like '7%')")},
        {"rCOCheltVenInAvansPer", "", Shown::AtEnd,
         "select c.com_int from doc_contare c where c.data_doc <= :e and c.com_int is not null and "
         "(c.conts_db in ('471', '472') or c.conts_cr in ('471', '472'))"},
        {"rCoBalanta_A", "", Shown::Period, POSTED("true")},
        {"rCoBal_Analitica", "", Shown::Period, POSTED("true")},
        {"rCoBal_Analitica_Cumumulata_Grup", "", Shown::Period, POSTED("true")},
        // The research registers: the demo holds no research order.
        {"rCoBal_Cercetare", "", Shown::Period, "select nr_doc from abal_cercetare_det"},
        {"rCOFisaCont_Cercetare", "", Shown::Period, "select nr_doc from abal_cercetare_det"},
        {"rFZJurnalCumpPLCercetare", "", Shown::Month, "select nr_doc from abal_cercetare_det"},

        // Stock.
        {"rStocFisaMagazie", "", Shown::Period,
         ARTICLES("t.stoc_intrare")},
        {"rStocStocuriCurentePeMagContVechArt", "", Shown::AtEnd,
         ARTICLES("t.stoc_intrare")},
        {"rStocConsumDeMaterialePeDestinatii", CONSUMPTION_MONTH, Shown::Period,
         ARTICLES("d.tip_doc = 'BC'")},
        {"rStocConsumMaterialePeDestinatii_Centralizat", CONSUMPTION_MONTH,
         Shown::Period,
         ARTICLES("d.tip_doc = 'BC'")},

        // The purchase journals, the Intrastat declaration and the debtors'
        // balance: their title, period and documents.
        {"JurnalCumparari", LAST_MONTH("d.tip_doc = 'FactFI'"), Shown::Month,
         DOCS_IN_PERIOD("FactFI"),
         OWN_DOCS("urm_incasare", "urm_plata")},
        {"rFZJurnalCumpPL", LAST_MONTH("d.tip_doc = 'FactFI'"), Shown::Month,
         DOCS_IN_PERIOD("FactFI"),
         OWN_DOCS("urm_incasare", "urm_plata")},
        // One line per supplier: never a document.
        {"rFZJurnalCumpCumulat", LAST_MONTH("d.tip_doc = 'FactFI'"), Shown::Month,
         "select d.partener from doc d where d.tip_doc = 'FactFI' and d.data_doc between :s and :e",
         DOCS_IN_PERIOD("FactFI")},
        // The documents under VAT on payment of the month and those a payment
        // of the month settles; never one under the usual VAT.
        {"rFZJurnalCumpCuTVADeductibil", LAST_MONTH("d.da_nu_tva_la_incasare"), Shown::Month,
         "select d.nr_doc from doc d where d.da_nu_tva_la_incasare and d.data_anulare is null and (d.data_doc"
         " between :s and :e or exists (select 1 from doc_fin f where f.data_doc_com = d.data_doc"
         " and f.tip_doc_com = d.tip_doc and f.nr_doc_com = d.nr_doc and f.data_doc_fin between :s and :e))",
         DOCS_IN_PERIOD("FactFI") " and not d.da_nu_tva_la_incasare"},
        // The arrivals from suppliers of the Union; never a Romanian one's.
        {"rDeclaratieIntrastat", LAST_MONTH("d.tip_doc = 'FactFE'"), Shown::Month,
         "select d.nr_doc from doc d join partener pa on pa.partener = d.partener join tara t on t.tara = pa.tara"
         " or t.tara_2 = pa.tara where d.tip_doc in ('FactFI', 'FactFE') and t.da_nu_ue and t.tara <> 'ROU'"
         " and d.data_doc between :s and :e",
         "select d.nr_doc from doc d join partener pa on pa.partener = d.partener where d.tip_doc = 'FactFI'"
         " and pa.tara in ('RO', 'ROU') and d.data_doc between :s and :e"},
        // The debtors and creditors by name, never a column's.
        {"rFinBalantaDebitoriCreditori", "", Shown::Period,
         "select coalesce(c.partener, d.deb_cred) from doc_contare c join doc d on d.data_doc = c.data_doc"
         " and d.tip_doc = c.tip_doc and d.nr_doc = c.nr_doc where c.data_doc <= :e and (c.conts_db in"
         " (select conts from deb_cred_conts) or c.conts_cr in (select conts from deb_cred_conts))",
         "select unnest(array['deb_cred', 'eu_punct_lucru', 'sortare', 'rulaj_db'])"},
    };
    return rows;
}

const RowCheck* rowCheck(const QString& code)
{
    for (const RowCheck& r : rowChecks())
        if (code == QLatin1String(r.code))
            return &r;
    return nullptr;
}

// The first column of a query's rows, trimmed and without empty values.
QStringList tokens(const test::TestDatabase& db, const char* sql, const reports::PrintPeriod& p)
{
    QStringList out;
    if (!*sql)
        return out;
    db::Params params;
    params.set(QStringLiteral("s"), p.start, db::ParamType::Date);
    params.set(QStringLiteral("e"), p.end, db::ParamType::Date);
    const db::Result r = db.exec(
        QStringLiteral("select distinct x::text from (%1) q(x) where x is not null").arg(QString::fromUtf8(sql)), params);
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString t = r.value(i, 0).toString().trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// `word` stands in the text as a whole: not inside a longer code or number.
bool printed(const QString& text, const QString& word)
{
    const QRegularExpression re(QStringLiteral(R"((?<![\w.,/-])%1(?![\w/-]|[.,]\w))")
                                    .arg(QRegularExpression::escape(word)));
    return re.match(text).hasMatch();
}

// Every line of the text that starts with "Total general".
QStringList grandTotalLines(const QString& text)
{
    QStringList out;
    for (const QString& line : text.split(u'\n'))
        if (line.trimmed().startsWith(QLatin1String("Total general")))
            out << line.trimmed();
    return out;
}

// The print-out's last "Total general" line, empty when it has none.
QString grandTotalLine(const QString& text)
{
    const QStringList lines = grandTotalLines(text);
    return lines.isEmpty() ? QString() : lines.last();
}

QString day(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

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
    std::unique_ptr<test::TestDatabase> m_second;
    std::unique_ptr<reportservice::ReportService> m_service;
    std::unique_ptr<reportservice::HttpServer> m_http;
    TfrmRaportNou* m_launcher = nullptr;
    QTemporaryDir m_temp;
    QByteArray m_oldTmp;

    // Print on the launcher for `code` over the current month (or the
    // month of `month`): the PDF it wrote, or empty with `message` holding
    // what the clerk was told.
    QByteArray print(const QString& code, QString& message, const QDate& month = {})
    {
        return printOnLauncher(code, askedPeriod(code, month.isValid() ? month : m_fx->today()), message);
    }

    // The dates the launcher prints `code` with when the clerk asks for the
    // month of `month`: the dates it shows are set, the hidden ones keep
    // what its layout gives them.
    reports::PrintPeriod askedPeriod(const QString& code, const QDate& month) const
    {
        const QDate s = firstOfMonth(month), e = s.addMonths(1).addDays(-1), t = m_fx->today();
        const auto layout = reports::launchLayout(code);
        const reports::PeriodMode mode = layout ? layout->period : reports::PeriodMode::None;
        switch (mode) {
        case reports::PeriodMode::Period:
        case reports::PeriodMode::PeriodToday: return reports::resolvePeriod(s, e, true, true, t);
        case reports::PeriodMode::EndOnly: return reports::resolvePeriod({}, e, false, true, t);
        case reports::PeriodMode::TodayHidden: return reports::resolvePeriod(t, t, false, false, t);
        case reports::PeriodMode::None: break;
        }
        return reports::resolvePeriod({}, {}, false, false, t);
    }

    // The first company's print-out, by the launcher's Print with the dates
    // it shows set to the period.
    QByteArray printOnLauncher(const QString& code, const reports::PrintPeriod& p, QString& message)
    {
        m_fx->dialogs().clear();
        m_fx->lists().shell().clear();
        if (!m_launcher->dsRaport_jr->locate(QStringLiteral("r_java_service"), code)) {
            message = QStringLiteral("not in the catalogue");
            return {};
        }
        if (m_launcher->cxDateEdit1->isVisibleTo(m_launcher))
            m_launcher->cxDateEdit1->setValue(p.start);
        if (m_launcher->cxDateEdit2->isVisibleTo(m_launcher))
            m_launcher->cxDateEdit2->setValue(p.end);
        m_launcher->btnPrint->click();
        message = m_fx->dialogs().lastMessage();
        const auto calls = m_fx->lists().shell().calls();
        if (calls.isEmpty())
            return {};
        QFile f(calls.last().file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The second company's print-out, by the requests the launcher makes
    // for the row, its period written first as Print writes it.
    QByteArray printByRequest(const QString& code, const reports::PrintPeriod& period, QString& message)
    {
        const reports::PrintGroup* group = reports::printGroup(code);
        if (!group) {
            message = reports::excelTarget(code) ? reports::kDoarExcel.arg(code) : reports::kCodNecunoscut.arg(code);
            return {};
        }
        services::YrkWebReport client(std::make_shared<soap::HttpSoapTransport>());
        client.setUrl(services::YrkWebReport::serviceUrl(QStringLiteral("http"), core::gServerRapoarte));
        services::accessClass a;
        a.user = QStringLiteral("YRK");
        a.password = QStringLiteral("kqz");
        a.dataBase = m_second->name();
        a.fileType = QStringLiteral("pdf");
        a.reportName = code;
        try {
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
                return client.printRaportDataList(a, p, 600000);
            }
            if (group->preparation != reports::Preparation::None) {
                std::unique_ptr<db::Connection> c = m_second->connect();
                db::Params w;
                w.set(QStringLiteral("data_incep"), period.start, db::ParamType::Date);
                w.set(QStringLiteral("data_sf"), period.end, db::ParamType::Date);
                db::writePeriodRow(*c, w);
            }
            return client.printRaportDoiParam(a, group->title(period), group->where(period, {}));
        } catch (const services::Exception& e) {
            message = e.message();
        }
        return {};
    }

    // data_list as a period report writes it: every period S to E.
    void writePeriod(const test::TestDatabase& db, const reports::PrintPeriod& p)
    {
        std::unique_ptr<db::Connection> c = db.connect();
        db::Params period;
        for (const char* n : {"data_incep", "data_incep_f", "data_incep_bal"})
            period.set(QString::fromLatin1(n), p.start, db::ParamType::Date);
        for (const char* n : {"data_sf", "data_sf_f", "data_sf_bal"})
            period.set(QString::fromLatin1(n), p.end, db::ParamType::Date);
        db::writePeriodRow(*c, period);
    }

    // The sums of `columns` over the rows of `sql` with data_list holding
    // the current month in all three periods.
    QStringList exportTotals(const QString& sql, const QStringList& columns, const QDate& month = {})
    {
        const QDate s = month.isValid() ? month : firstOfMonth(m_fx->today());
        reports::PrintPeriod p;
        p.start = s;
        p.end = s.addMonths(1).addDays(-1);
        writePeriod(m_fx->database(), p);
        std::unique_ptr<db::Connection> c = m_fx->database().connect();
        QStringList sums;
        for (const QString& col : columns)
            sums << QStringLiteral("round(coalesce(sum(%1), 0)::numeric, 2)::float8").arg(col);
        db::Params params;
        if (sql.contains(QLatin1String(":pContS")))
            params.set(QStringLiteral("pContS"), QStringLiteral("%"));
        const db::Result r = c->exec(QStringLiteral("select %1 from (%2) x").arg(sums.join(u','), sql), params);
        QStringList out;
        for (int i = 0; i < columns.size(); ++i)
            out << test::amount(r.value(0, i).toDouble());
        return out;
    }

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::ReportsFixture>();
        m_second = std::make_unique<test::TestDatabase>(QStringLiteral("yrk2_tpl"));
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
        m_second.reset();
        m_fx.reset();
    }

    // Every active row of both demo companies, on a period the demo fills
    // for it: the print-out names its report and the period as asked, shows
    // what the company's tables say belongs there and nothing that does
    // not, in Romanian words, with one currency on each grand total and, for
    // the rests, advances and payments, each currency's total as summed
    // from the documents.
    void everyLauncherRowPrintsItsReport_data()
    {
        QTest::addColumn<int>("company");
        QTest::addColumn<QString>("code");
        const QStringList first = activeCodes(m_fx->database());
        QCOMPARE(first.size(), 32); // the demo's launcher: 34 rows, two discontinued
        for (int c = 0; c < 2; ++c)
            for (const QString& code : c == 0 ? first : activeCodes(*m_second))
                QTest::newRow(qPrintable(QStringLiteral("yrk%1 %2").arg(c + 1).arg(code))) << c << code;
    }

    void everyLauncherRowPrintsItsReport()
    {
        QFETCH(int, company);
        QFETCH(QString, code);
        const test::TestDatabase& db = company == 0 ? m_fx->database() : *m_second;
        const QString caption =
            db.exec(QStringLiteral("select den_raport from raport_jr where r_java_service = :c"), {{"c", code}})
                .value(0, 0)
                .toString();

        QString message;
        if (code == QLatin1String("frmExportExcelRegJurnal_Cercetare")) {
            // The register exists only as an Excel export, and says so.
            const QByteArray pdf = company == 0 ? printOnLauncher(code, askedPeriod(code, m_fx->today()), message)
                                                : printByRequest(code, askedPeriod(code, m_fx->today()), message);
            QCOMPARE(message, reports::kDoarExcel.arg(code));
            QVERIFY(pdf.isEmpty());
            return;
        }
        const RowCheck* check = rowCheck(code);
        QVERIFY2(check, "a launcher row without its row in the table of what it prints");

        QDate month = m_fx->today();
        if (*check->month) {
            month = db.exec(QString::fromUtf8(check->month)).value(0, 0).toDate();
            QVERIFY2(month.isValid(), "the demo holds no month for the row");
        }
        const reports::PrintPeriod period = askedPeriod(code, month);
        const QByteArray pdf =
            company == 0 ? printOnLauncher(code, period, message) : printByRequest(code, period, message);
        keep(pdf, QStringLiteral("yrk%1_%2").arg(company + 1).arg(code));
        QVERIFY2(message.isEmpty(), qPrintable(message));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Pagina 1 din")), qPrintable(text.left(300)));

        // Its title: the catalogue's caption, or the title the launcher sends.
        const reports::PrintGroup* group = reports::printGroup(code);
        const QString sent = group && !group->dataList ? group->title(period) : QString();
        const QString title = sent.isEmpty() ? caption : sent;
        QVERIFY2(text.contains(title, Qt::CaseInsensitive),
                 qPrintable(title + QStringLiteral(" not in ") + text.left(300)));

        // Its period, the right way round.
        QString periodLine;
        switch (check->shown) {
        case Shown::Period:
            periodLine = QStringLiteral("Perioada: %1 - %2").arg(day(period.start), day(period.end));
            break;
        case Shown::AtEnd:
            periodLine = QStringLiteral("La data: %1")
                             .arg(day(reports::launchLayout(code)->period == reports::PeriodMode::TodayHidden
                                          ? period.today
                                          : period.end));
            break;
        case Shown::Month:
            periodLine = QStringLiteral("Perioada: %1 - %2")
                             .arg(day(firstOfMonth(period.start)),
                                  day(firstOfMonth(period.start).addMonths(1).addDays(-1)));
            break;
        }
        QVERIFY2(text.contains(periodLine), qPrintable(periodLine + QStringLiteral(" not in ") + text.left(300)));

        // Romanian words only: no SQL, no field name, no English month, no
        // code cut short.
        QVERIFY2(!text.contains(QStringLiteral("Filtru:")), qPrintable(text.left(400)));
        QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text.mid(text.indexOf(QChar(0x2026)) - 40, 50)));
        static const QRegularExpression fieldCaption(QStringLiteral(R"((?:^|\n)\s*[a-z]+_[a-z_]+:)"));
        QVERIFY2(!fieldCaption.match(text).hasMatch(), qPrintable(fieldCaption.match(text).captured()));
        for (int m = 1; m <= 12; ++m) {
            const QString english = QLocale(QLocale::English).monthName(m);
            QVERIFY2(!printed(text, english), qPrintable(english));
        }

        // Its rows: at least one the tables say belongs there, none that
        // does not; a period without rows says so in words.
        if (*check->belongs) {
            const QStringList belongs = tokens(db, check->belongs, period);
            if (belongs.isEmpty()) {
                QVERIFY2(text.contains(QStringLiteral("Nu au fost gasite inregistrari")), qPrintable(text.left(400)));
                QVERIFY2(grandTotalLines(text).isEmpty(), qPrintable(text.left(400)));
            } else {
                QVERIFY2(std::any_of(belongs.cbegin(), belongs.cend(), [&](const QString& w) { return printed(text, w); }),
                         qPrintable(QStringLiteral("none of ") + belongs.mid(0, 8).join(u',') + QStringLiteral(" in ")
                                    + text.left(600)));
            }
        }
        for (const QString& w : tokens(db, check->foreign, period))
            QVERIFY2(!printed(text, w), qPrintable(w + QStringLiteral(" does not belong in ") + code));

        // One currency on each grand total.
        static const QRegularExpression namedCurrency(
            QStringLiteral(R"(^Total general (?:echivalent Lei|Lei|EUR|USD|GBP|CHF)(?=\s|$))"));
        for (const QString& line : grandTotalLines(text)) {
            if (check->currencies)
                QVERIFY2(namedCurrency.match(line).hasMatch(), qPrintable(line));
            else
                QVERIFY2(!line.contains(QLatin1String("EUR")) && !line.contains(QLatin1String("USD")), qPrintable(line));
        }
        // Each currency's total as the documents sum it.
        if (*check->totals) {
            writePeriod(db, period);
            db::Params params;
            params.set(QStringLiteral("s"), period.start, db::ParamType::Date);
            params.set(QStringLiteral("e"), period.end, db::ParamType::Date);
            const db::Result sums = db.exec(QString::fromUtf8(check->totals), params);
            QVERIFY(sums.rowCount() > 0);
            const QStringList lines = grandTotalLines(text);
            for (int i = 0; i < sums.rowCount(); ++i) {
                const QString currency = sums.value(i, 0).toString();
                const QString amount = test::amount(sums.value(i, 1).toDouble());
                const auto line = std::find_if(lines.cbegin(), lines.cend(), [&](const QString& l) {
                    return l.startsWith(QStringLiteral("Total general ") + currency + u' ');
                });
                QVERIFY2(line != lines.cend(), qPrintable(currency + QStringLiteral(": no total in ") + lines.join(u'\n')));
                QVERIFY2(printed(*line, amount), qPrintable(amount + QStringLiteral(" not in ") + *line));
            }
        }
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

    // A period without rows prints the report's title, its period and a
    // line that says no row was found, with no total; checked on a month a
    // year ahead, which the tables say holds no payment.
    void periodWithoutRowsSaysSo()
    {
        const QString code = QStringLiteral("rFZPlatiInPerDer_MonedaFurnizor");
        const reports::PrintPeriod period = askedPeriod(code, m_fx->today().addYears(1));
        QVERIFY(tokens(m_fx->database(), "select f.nr_doc_fin" SUPPLIER_PAYMENTS, period).isEmpty());
        QString message;
        const QString text = pdfText(printOnLauncher(code, period, message));
        QVERIFY2(message.isEmpty(), qPrintable(message));
        for (const QString& line :
             {QStringLiteral("Plati in perioada pe moneda si furnizor"),
              QStringLiteral("Perioada: %1 - %2").arg(day(period.start), day(period.end)),
              QStringLiteral("Nu au fost gasite inregistrari pentru perioada si filtrele alese.")})
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" not in ") + text));
        QVERIFY2(!text.contains(QStringLiteral("Total")), qPrintable(text));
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
