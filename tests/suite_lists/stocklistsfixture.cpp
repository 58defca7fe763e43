/*
 * Puts the reports catalogue on the application a stock list test asks for and turns report rows
 * into text to compare. The constructor registers the suite's lists, sets the application on both
 * catalogue datasets and shows the catalogue again. Tests then pick items, run a list and compare
 * what rowsOf() gives, through sorted() where order does not matter.
 */
#include "stocklistsfixture.h"

#include "platform/report/reportdata.h"
#include "reports/frmraport.h"
#include "suite_lists/registerforms.h"

#include <QListWidget>
#include <QTest>

namespace yrk::test {

StockListsFixture::StockListsFixture(const QString& aplicatie)
{
    suite_lists::registerForms();
    m_script = std::make_unique<ModalScript>();
    reports::TfrmRaport& r = m_fx.raport();
    for (db::Dataset* ds : {r.dsRaport, r.dsRaport_Clasa})
        ds->setParam(QStringLiteral("aplicatie"), aplicatie);
    // show() does nothing on a visible form, so it is hidden first.
    r.hide();
    r.show();
}

void pick(QListWidget* list, const QStringList& items)
{
    for (const QString& item : items) {
        const auto found = list->findItems(item, Qt::MatchExactly);
        if (found.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("%1 is not listed").arg(item)), __FILE__, __LINE__);
            // qFail() records the failure but does not leave the function.
            return;
        }
        found.first()->setSelected(true);
    }
}

QStringList rowsOf(const report::ReportData* data, const QStringList& columns)
{
    QStringList out;
    if (!data)
        return {QStringLiteral("<no connection>")};
    for (int r = 0; r < data->rowCount(); ++r) {
        QStringList cells;
        for (const QString& c : columns) {
            const QVariant v = data->value(r, c);
            const int t = v.typeId();
            // 1.5 gives "1.500" and the integer 3 gives "3.000".
            const bool number =
                t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::Int || t == QMetaType::LongLong;
            cells << (number ? QString::number(v.toDouble(), 'f', 3) : v.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

QStringList sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

} // namespace yrk::test
