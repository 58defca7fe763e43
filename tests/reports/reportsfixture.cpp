#include "reportsfixture.h"

#include "core/corefixture.h"
#include "core/globals.h"
#include "nomenclatures/registerforms.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/ui/form.h"
#include "reports/registerforms.h"
#include "support/ui_doubles.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTest>

namespace yrk::test {

ReportsFixture::ReportsFixture()
{
    m_lists = std::make_unique<ListsFixture>();
    m_today = QDate::currentDate();
    if (auto clock = std::dynamic_pointer_cast<FixedClock>(ui::installedClock()))
        clock->setNow(QDateTime(m_today, QTime(10, 0)));
    nomenclatures::registerForms();
    reports::registerForms();
    core::gAplicatieRaport = QStringLiteral("Furnizori");
    core::gDataVersiune = QDate(2003, 11, 17);
    core::gDataCoContabilitate = QDate(m_today.year(), m_today.month(), 1).addMonths(-2);
    qputenv("YRK_EXPORT_DIR", m_exports.path().toUtf8());
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    m_runner = std::make_unique<report::InstallRecordingReportRunner>();
    m_runner->runner().setRendering(true);

    m_raport = ui::FormRegistry::instance().get<reports::TfrmRaport>(QStringLiteral("TfrmRaport"));
    for (db::Dataset* ds : {m_raport->dsRaport, m_raport->dsRaport_Clasa})
        ds->setParam(QStringLiteral("aplicatie"), core::gAplicatieRaport);
    m_raport->show();
}

ReportsFixture::~ReportsFixture()
{
    m_runner.reset();
    QDir::setCurrent(m_previousDir);
    qunsetenv("YRK_EXPORT_DIR");
    m_lists.reset();
}

void ReportsFixture::selectCode(const QString& code)
{
    m_raport->rbAll->setChecked(true);
    m_raport->selectClass(QStringLiteral("Toate Clasele"));
    m_raport->applyFilter();
    if (!m_raport->dsRaport->locate(QStringLiteral("raport"), code))
        QTest::qFail(qPrintable(QStringLiteral("no report %1 in the catalogue").arg(code)), __FILE__, __LINE__);
}

QString ReportsFixture::dataList()
{
    return column(QStringLiteral("select concat_ws(' ', data_incep, data_sf, data_incep_f, data_sf_f, data_incep_bal, "
                                 "data_sf_bal) from data_list"))
        .value(0);
}

QStringList ReportsFixture::column(const QString& sql) { return queryColumn(database(), sql); }

namespace {

report::RenderedReport rendered(const report::ReportRequest& request)
{
    const report::ReportProject project = report::ReportProject::load(request.project);
    return report::renderReport(project.layout(request.layout), request.connections, request.params);
}

} // namespace

SumLines sumLines(const report::ReportRequest& request)
{
    const report::RenderedReport r = rendered(request);
    SumLines out;
    for (const report::RenderedBlock& b : r.blocks) {
        if (b.kind == report::RenderedBlock::GroupFooter)
            out.footers << b.cells.join(u'|');
        else if (b.kind == report::RenderedBlock::Total)
            out.totals << b.cells.join(u'|');
        else if (b.kind == report::RenderedBlock::Row)
            ++out.rows;
    }
    return out;
}

QString amount(double value) { return report::formatValue(QVariant(value), QStringLiteral("#,##0.00")); }

void keepPrintout(const report::ReportRequest& request, const QString& name)
{
    const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QFile out(dir + u'/' + name + QStringLiteral(".pdf"));
    if (out.open(QIODevice::WriteOnly))
        out.write(report::toPdf(rendered(request)));
}

} // namespace yrk::test
