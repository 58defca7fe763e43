/*
 * Builds the application core around a database of its own before a test and takes it down again
 * afterwards. Set-up runs from the globals through the interface doubles, the database and the
 * data module to the form registry, because each step relies on the ones before it. The screens
 * work through the data module's connections, while exec, scalar and column use a separate one, so
 * a test reads what the screens have really committed. The free functions below let a test act
 * inside a modal loop and read what a grid shows.
 */
#include "nomfixture.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "gridtools/registerforms.h"
#include "nomenclatures/nomenclatureform.h"
#include "nomenclatures/registerforms.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/form.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace yrk::test {

void NomFixture::setUp(const QString& emitent)
{
    core::resetGlobals();
    core::gEmitent = emitent;
    core::gPunctLucru =
        emitent == QLatin1String("YRK") ? QStringLiteral("Sediu Bucuresti") : QStringLiteral("Punct Lucru Ploiesti");
    m_ui = std::make_unique<InstallDoubles>();
    // The general database's VATEX list lives, for the test, in the test's
    // own database: the template the set-up makes with it (db/gen's list
    // and its demo rows on the company's template).
    m_db = std::make_unique<TestDatabase>(qEnvironmentVariable("YRK_TEST_TEMPLATE_GEN", "yrk1_gen_tpl"));
    m_conn = m_db->connect();
    core::dmYRK = new core::TdmYRK();
    // All four connections are pointed at the test database before pgConn is opened, the general
    // one included, so a lookup through any of them lands in the same place.
    for (db::Connection* c :
         {core::dmYRK->pgConn, core::dmYRK->conYRK, core::dmYRK->pgConnGrid, core::dmYRK->pgConYrkGen})
        c->setParams(m_db->params());
    core::dmYRK->pgConn->open();
    nomenclatures::registerForms();
    gridtools::registerForms();
}

void NomFixture::tearDown()
{
    // The order matters: forms go while the data module still exists, and the test's own
    // connection goes before the database it came from.
    ui::FormRegistry::instance().destroyAll();
    delete core::dmYRK;
    core::dmYRK = nullptr;
    m_conn.reset();
    m_db.reset();
    m_ui.reset();
    core::resetGlobals();
}

void NomFixture::exec(const QString& sql, const db::Params& params)
{
    m_conn->exec(sql, params);
}

QVariant NomFixture::scalar(const QString& sql, const db::Params& params)
{
    return m_conn->scalar(sql, params);
}

QStringList NomFixture::column(const QString& sql, const db::Params& params)
{
    const db::Result r = m_conn->exec(sql, params);
    QStringList values;
    // Reads the first column of the result and writes NULL as "<null>", which keeps it apart from
    // an empty text in a comparison.
    for (int row = 0; row < r.rowCount(); ++row)
        values << (r.isNull(row, 0) ? QStringLiteral("<null>") : r.text(row, 0));
    return values;
}

nomenclatures::NomenclatureForm* NomFixture::form(const QString& className)
{
    auto* f = nomenclatures::nomenclatureForm(className);
    if (!f)
        qWarning("no nomenclature screen %s", qPrintable(className));
    return f;
}

void whenModal(const QString& className, std::function<void(ui::Form*)> action)
{
    // Has to be called before the blocking call, since the timer fires from the modal loop that
    // call runs. It looks every 5 ms and gives up on the 401st miss, after about two seconds.
    auto* timer = new QTimer;
    timer->setInterval(5);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action, tries, className] {
        ui::Form* modal = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<ui::Form*>(w); f && f->isModal() && f->isVisible() && f->formName() == className)
                modal = f;
        if (!modal) {
            if (++*tries > 400) {
                timer->deleteLater();
                QFAIL(qPrintable(QStringLiteral("%1 was never shown modally").arg(className)));
            }
            return;
        }
        // Stopped before the action runs, because an action that spins an event loop would
        // otherwise be started again by the next tick.
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

QStringList gridColumn(grid::DataGrid* g, const QString& field)
{
    const int column = g->columnOfField(field);
    QStringList values;
    if (column < 0)
        return values;
    // Here p is a position in the view, mapped to a dataset row, so the grid's sorting and
    // filtering show in the result.
    for (int p = 0; p < g->recordCount(); ++p)
        values << g->model()->displayText(g->model()->datasetRowAt(p), column);
    return values;
}

QStringList gridColumn(nomenclatures::NomenclatureForm* form, const QString& field)
{
    return gridColumn(form->grid(), field);
}

} // namespace yrk::test
