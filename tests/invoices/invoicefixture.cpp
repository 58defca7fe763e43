#include "invoicefixture.h"

#include "app/registerall.h"

#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "core/startup.h"
#include "platform/db/connection.h"
#include "platform/ui/qttexts.h"

#include <QTimer>
#include <QTest>

namespace yrk::test {

namespace {

struct Script {
    QHash<QString, QQueue<std::optional<QVariantMap>>> answers;
    QStringList shown;
};

Script& script()
{
    static Script s;
    return s;
}

QString describe(const QVariantMap& m)
{
    QStringList parts;
    for (auto it = m.begin(); it != m.end(); ++it)
        parts << it.key() + u'=' + it.value().toString();
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

} // namespace

void ScriptedChooser::setChooserContext(const QVariantMap& context)
{
    m_context = context;
}

void ScriptedChooser::formShow()
{
    Script& s = script();
    s.shown << m_className + u' ' + describe(m_context);
    std::optional<QVariantMap> row;
    if (s.answers.contains(m_className) && !s.answers[m_className].isEmpty())
        row = s.answers[m_className].dequeue();
    else
        s.shown.last() += QStringLiteral(" (unscripted)");
    m_row = row.value_or(QVariantMap());
    const ui::ModalResult result = row ? ui::ModalResult::Ok : ui::ModalResult::Cancel;
    QTimer::singleShot(0, this, [this, result] { setModalResult(result); });
}

void ScriptedChooser::install(const QString& className)
{
    ui::FormRegistry::instance().registerForm(className, [className] { return new ScriptedChooser(className); });
}

void ScriptedChooser::answer(const QString& className, std::optional<QVariantMap> row)
{
    script().answers[className].enqueue(std::move(row));
}

void ScriptedChooser::answerCurrency(const QString& moneda, const QVariant& rate)
{
    install(QStringLiteral("TfrmMoneda"));
    install(QStringLiteral("TfrmMonedaCurs"));
    answer(QStringLiteral("TfrmMoneda"), QVariantMap{{QStringLiteral("moneda"), moneda}});
    if (rate.typeId() == QMetaType::QString)
        answer(QStringLiteral("TfrmMonedaCurs"), std::nullopt);
    else if (rate.isValid())
        answer(QStringLiteral("TfrmMonedaCurs"), QVariantMap{{QStringLiteral("curs_bnr"), rate}});
}

QStringList ScriptedChooser::shown()
{
    return script().shown;
}

void ScriptedChooser::reset()
{
    script() = Script();
}

void registerAllForms()
{
    app::registerAllForms();
}

InvoiceFixture::InvoiceFixture() = default;

InvoiceFixture::~InvoiceFixture()
{
    stop();
}

void InvoiceFixture::start(const QString& emitent)
{
    core::resetGlobals();
    ScriptedChooser::reset();
    m_ui = std::make_unique<InstallDoubles>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<TestDatabase>();
    {
        const db::ConnectionParams p = m_db->params();
        m_db->exec(QStringLiteral("update config_yrk set ip_yrk_gen = :host, port_yrk_gen = :port"),
                   db::Params().set(QStringLiteral("host"), p.host).set(QStringLiteral("port"), p.port));
    }
    core::TfrmMenuFurnizor::terminate = [](int) {};
    core::StartupOptions options;
    options.enterEventLoop = false;
    options.lockDirectory = m_dir->path();
    options.iconDirectory = m_dir->path();
    const db::ConnectionParams p = m_db->params();
    const int rc = core::runStartup({p.host, p.database, emitent, QStringLiteral("kqz"), QString::number(p.port)},
                                    options);
    if (rc != core::kExitOk)
        QFAIL("the program did not start on the test database");
    m_started = true;
    // Captions as the screens write them; Qt's own texts and the numbers and
    // dates QLocale writes as the tests of the screens expect them.
    core::gLimba.clear();
    ui::useRomanian(false);
    m_ui->dialogs().clear();
}

void InvoiceFixture::stop()
{
    if (m_started) {
        ui::FormRegistry::instance().destroyAll();
        core::shutdownCore();
        core::TfrmMenuFurnizor::terminate = nullptr;
        m_started = false;
    }
    m_db.reset();
    m_dir.reset();
    m_ui.reset();
}

void InvoiceFixture::exec(const QString& sql)
{
    m_db->execRaw(sql);
}

QStringList InvoiceFixture::rows(const QString& sql)
{
    const db::Result r = m_db->execRaw(sql);
    QStringList out;
    for (int row = 0; row < r.rowCount(); ++row) {
        QStringList cols;
        for (int c = 0; c < r.columnCount(); ++c)
            cols << (r.isNull(row, c) ? QStringLiteral("<null>") : r.text(row, c));
        out << cols.join(u'|');
    }
    return out;
}

QString InvoiceFixture::value(const QString& sql)
{
    const QStringList r = rows(sql);
    return r.isEmpty() ? QString() : r.first().section(u'|', 0, 0);
}

} // namespace yrk::test
