/*
 * Starts the program on a database holding a test supplier, writes invoices for it and opens them
 * in an editor. startTools() comes first, then invoice() and further SQL, then one of the two open
 * methods, which leaves its form in m_ed for run() to act on. An action that shows a modal dialog
 * keeps run() from returning, so the answer has to be armed with whenModal() beforehand.
 */
#include "toolsfixture.h"

#include "core/globals.h"
#include "invoices/frmfurnizorfacturiinterne.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QApplication>
#include <QTimer>

namespace yrk::test {

void ToolsFixture::startTools()
{
    registerAllForms();
    start();
    exec(QStringLiteral(R"(
insert into partener (partener, cod_cci, da_nu_furnizor) values ('TEST FURNIZOR SRL', 'RO1234', true),
                                                                 ('ALT FURNIZOR SRL', 'RO5678', true);
insert into part_mon_conta (partener, moneda, conts_furn, conta_furn, conts_avzf, conta_avzf)
values ('TEST FURNIZOR SRL', 'Lei', '401', '401', '408', '408');
)"));
    m_ed = nullptr;
}

void ToolsFixture::invoice(const QString& nrDoc, double valMon, const QString& columns, const QString& values,
                           const QDate& data)
{
    // The values go in through one arg() call, so a percent sign inside a value is not taken for a
    // placeholder. The comma is added only before non-empty extras.
    exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, emitent, "
                        "operator, eu_punct_lucru, magazie_sursa%1) values ('%2', 'FactFI', '%3', '%4', 'Lei', 1, %5, "
                        "'YRK', 'YRK', 'Sediu Bucuresti', 'M01'%6)")
             .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns, data.toString(Qt::ISODate), nrDoc,
                  kFurnizor, QString::number(valMon), values.isEmpty() ? QString() : QStringLiteral(", ") + values));
}

invoices::TfrmFurnizorFactFI* ToolsFixture::open(const QString& nrDoc, const QDate& data)
{
    m_ed = ui::FormRegistry::instance().get<invoices::TfrmFurnizorFactFI>(QStringLiteral("TfrmFurnizorFactFI"));
    m_ed->setDocumentKey(data, QStringLiteral("FactFI"), nrDoc);
    // show() does nothing on a window already visible, so a second open() runs the show sequence
    // itself to load the new key.
    if (m_ed->isVisible())
        m_ed->runShowSequence();
    else
        m_ed->show();
    return m_ed;
}

invoices::TfrmFurnizorFactFI* ToolsFixture::openOlder(const QString& nrDoc)
{
    core::gSchimbarePunctLucru = true;
    auto* ed = ui::FormRegistry::instance().get<invoices::TfrmFurnizorFacturiInterne>(
        QStringLiteral("TfrmFurnizorFacturiInterne"));
    if (!ed->isVisible())
        ed->show();
    ed->citestePerioada(QDate(2024, 1, 1), QDate(2024, 12, 31));
    ed->dsDoc->locate(QStringLiteral("nr_doc"), nrDoc);
    m_ed = ed;
    return ed;
}

void ToolsFixture::run(const QString& id)
{
    m_ed->runEntry(id);
}

void ToolsFixture::whenModal(std::function<void()> step)
{
    // The dialog is shown from inside the action: wait for it to come up.
    auto* timer = new QTimer(qApp);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, step] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        // Stopped before the step, which may run an event loop of its own where the timer would
        // fire again.
        timer->stop();
        timer->deleteLater();
        step();
    });
    timer->start();
}

} // namespace yrk::test
