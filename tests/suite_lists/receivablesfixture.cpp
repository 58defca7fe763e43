#include "receivablesfixture.h"

#include "platform/report/reportengine.h"
#include "reports/frmraport.h"
#include "suite_lists/registerforms.h"

namespace yrk::test {

ReceivablesFixture::ReceivablesFixture()
{
    suite_lists::registerForms();
    m_script = std::make_unique<ModalScript>();
    reports::TfrmRaport& r = m_fx.raport();
    for (db::Dataset* ds : {r.dsRaport, r.dsRaport_Clasa})
        ds->setParam(QStringLiteral("aplicatie"), QStringLiteral("Clienti"));
    r.hide();
    r.show();
}

ModalScript& ReceivablesFixture::newScript()
{
    m_script = std::make_unique<ModalScript>();
    return *m_script;
}

QStringList sortedRows(const report::ReportData* data, const QStringList& columns)
{
    QStringList out;
    if (!data)
        return {QStringLiteral("<no connection>")};
    for (int r = 0; r < data->rowCount(); ++r) {
        QStringList cells;
        for (const QString& c : columns) {
            const QVariant v = data->value(r, c);
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
            cells << (number ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        out << cells.join(u'|');
    }
    out.sort();
    return out;
}

QStringList only2021(const QStringList& rows)
{
    QStringList out;
    for (const QString& r : rows)
        if (r.contains(QLatin1String("CR-21")))
            out << r;
    return out;
}

} // namespace yrk::test
