/*
 * Puts one supplier invoice into a started test database, keeps its header open in a dataset and
 * offers that dataset to document actions through a context whose refresh callback reloads it and
 * counts the calls. A polling timer deals with modal windows that open while a step is blocked on
 * them. startWith() has to run before the context is used, and stopAll() undoes it in reverse.
 */
#include "paymentsfixture.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "payments/registerforms.h"
#include "platform/db/connection.h"

namespace yrk::test {

void PaymentsFixture::startWith(const InvoiceSpec& s)
{
    registerAllForms();
    payments::registerForms();
    start();
    // An empty `fel` is stored as null, not as an empty text.
    db().exec(
        QStringLiteral(R"(insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, val_mon_tva,
                 tip_doc_fel, jurnal, conts_doc, conta_doc, eu_punct_lucru)
values (:d, 'FactFI', :nr, 'ALFA DISTRIBUTIE SRL', :m, :c, :v, :t, :fel, 'JC', '401', '401', 'Sediu Bucuresti'))"),
        db::Params()
            .set(QStringLiteral("d"), s.data)
            .set(QStringLiteral("nr"), s.nr)
            .set(QStringLiteral("m"), s.moneda)
            .set(QStringLiteral("c"), s.curs)
            .set(QStringLiteral("v"), s.valMon)
            .set(QStringLiteral("t"), s.valMonTva)
            .set(QStringLiteral("fel"), s.fel.isEmpty() ? QVariant() : QVariant(s.fel)));
    m_header = std::make_unique<db::Dataset>(core::dmYRK->pgConn);
    m_header->setSql(
        QStringLiteral("select * from doc where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc"));
    m_header->setParam(QStringLiteral("data_doc"), s.data);
    m_header->setParam(QStringLiteral("tip_doc"), QStringLiteral("FactFI"));
    m_header->setParam(QStringLiteral("nr_doc"), s.nr);
    m_header->open();
    m_ctx = {};
    m_ctx.formName = QStringLiteral("frmFurnizorFactFI");
    m_ctx.header = m_header.get();
    m_refreshes = 0;
    // The callback captures this fixture, so a copy of the context must not be used after the
    // fixture is gone.
    m_ctx.refresh = [this] {
        ++m_refreshes;
        m_header->refresh();
    };
}

ModalWatcher::ModalWatcher(QStringList classNames, std::function<void(ui::Form*)> inspect)
    : m_names(std::move(classNames)), m_inspect(std::move(inspect)), m_timer(new QTimer)
{
    m_timer->setInterval(10);
    // Timers keep firing inside a modal window's own event loop, which is how a blocked step is
    // reached.
    QObject::connect(m_timer, &QTimer::timeout, [this] {
        for (const QString& name : std::as_const(m_names)) {
            ui::Form* f = ui::FormRegistry::instance().existing(name);
            if (!f || !f->isVisible() || !f->isModal())
                continue;
            m_shown << name;
            if (m_inspect)
                m_inspect(f);
            f->setModalResult(ui::ModalResult::Cancel);
            // `inspect` or the modal result may already have closed the window.
            if (f->isVisible())
                f->hide();
        }
    });
    m_timer->start();
}

ModalWatcher::~ModalWatcher()
{
    delete m_timer;
}

void PaymentsFixture::stopAll()
{
    // The context holds a plain pointer to the header, so it is cleared first; the dataset then
    // goes before its connection stops.
    m_ctx = {};
    m_header.reset();
    stop();
}

} // namespace yrk::test
