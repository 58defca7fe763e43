/*
 * Prepares the surroundings in which the article screens are tested and takes them down again.
 * init sets the globals, creates a test database, connects the shared data module to it and
 * registers the forms; cleanup undoes this, forms first and database late. The query helpers use a
 * connection of their own, m_conn, and work only between those two calls. A separate function
 * answers modal windows from a timer.
 */
#include "articolfixture.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "gridtools/frmgridstyle.h"
#include "nomenclatures/articol/registerforms.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

namespace yrk::test {

void ArticolFixture::init()
{
    core::resetGlobals();
    // Set after resetGlobals, which would otherwise undo these values.
    core::gEmitent = QStringLiteral("YRK");
    core::gAdaugareArticol = true;
    core::gAccesPoliticaPret = true;
    core::gLimbaEmitent = QStringLiteral("EN");
    m_ui = std::make_unique<InstallDoubles>();
    m_db = std::make_unique<TestDatabase>();
    core::dmYRK = new core::TdmYRK();
    // Two of the module's connections share the test database, while the third goes to yrk_gen.
    // Parameters must be set before open.
    core::dmYRK->pgConn->setParams(m_db->params());
    core::dmYRK->conYRK->setParams(m_db->params());
    core::dmYRK->pgConYrkGen->setParams(TestDatabase::adminParams(QStringLiteral("yrk_gen")));
    core::dmYRK->pgConn->open();
    core::dmYRK->conYRK->open();
    core::dmYRK->pgConYrkGen->open();
    m_conn = m_db->connect();
    nomenclatures::articol::registerForms();
    // pictures and report projects are looked up in the current folder
    m_previousDir = QDir::currentPath();
    // The current folder belongs to the whole process, so cleanup puts the previous one back.
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
}

void ArticolFixture::cleanup()
{
    QDir::setCurrent(m_previousDir);
    // Forms go while the data module still exists, and the connections close before the test
    // database is released. The global pointers are cleared so that nothing finds a deleted
    // object.
    ui::FormRegistry::instance().destroyAll();
    delete gridtools::frmGridStyle;
    gridtools::frmGridStyle = nullptr;
    delete core::dmYRK;
    core::dmYRK = nullptr;
    m_conn.reset();
    m_db.reset();
    m_ui.reset();
}

void ArticolFixture::exec(const QString& sql, const db::Params& params)
{
    m_conn->exec(sql, params);
}

QVariant ArticolFixture::scalar(const QString& sql, const db::Params& params)
{
    return m_conn->scalar(sql, params);
}

// Reads only the first column; null becomes a marker so that it differs from empty text.
QStringList ArticolFixture::column(const QString& sql, const db::Params& params)
{
    const db::Result r = m_conn->exec(sql, params);
    QStringList values;
    for (int row = 0; row < r.rowCount(); ++row)
        values << (r.isNull(row, 0) ? QStringLiteral("<null>") : r.text(row, 0));
    return values;
}

// Call this before the code that opens the window: it returns at once, and the timer then fires
// inside the modal event loop.
void cuFereastraModala(const QString& formName, std::function<void(ui::Form*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action, tries, formName] {
        ui::Form* modal = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<ui::Form*>(w); f && f->isModal() && f->isVisible() && f->formName() == formName)
                modal = f;
        // Only ticks without the window are counted. At 5 ms each, the 400th gives up after about
        // two seconds.
        if (!modal && ++*tries < 400)
            return;
        // Stopped before the action, which may itself process events and would otherwise be
        // started again for the same window.
        timer->stop();
        timer->deleteLater();
        if (!modal) {
            QTest::qFail(qPrintable(formName + QStringLiteral(" was not shown")), __FILE__, __LINE__);
            return;
        }
        action(modal);
        // a check that failed inside the action must not leave the test waiting
        if (modal->isVisible() && modal->isModal())
            modal->close();
    });
    timer->start();
}

} // namespace yrk::test
