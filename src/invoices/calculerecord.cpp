#include "calculerecord.h"

#include "core/errorreport.h"
#include "platform/db/dataset.h"
#include "platform/grid/formatfloat.h"
#include "platform/ui/services.h"

#include <QEvent>
#include <QLineEdit>

namespace yrk::invoices {

void CalculeRecord::setTotals(const Totals& t)
{
    totals = t;
    emit changed();
}

void CalculeRecord::setZileScadenta(int zile)
{
    zileScadenta = zile;
    emit changed();
}

QLineEdit* CalculeRecord::amountBox(const char* name, double Totals::*amount, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    connect(this, &CalculeRecord::changed, e,
            [this, e, amount] { e->setText(grid::formatFloat(QStringLiteral("#,##0.00"), totals.*amount)); });
    return e;
}

QLineEdit* CalculeRecord::zileScadentaBox(QWidget* parent, std::function<void()> left)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("ZileScadenta"));
    m_zileBox = e;
    m_zileLeft = std::move(left);
    e->installEventFilter(this);
    // Days the clerk is typing are kept; otherwise the box follows the
    // record, also while it holds the focus (the due date left by Tab is
    // read after the focus has come here).
    connect(this, &CalculeRecord::changed, e, [this, e] {
        if (!e->isModified())
            e->setText(QString::number(zileScadenta));
    });
    return e;
}

std::optional<int> CalculeRecord::typedZileScadenta()
{
    bool ok = false;
    const int zile = m_zileBox ? m_zileBox->text().trimmed().toInt(&ok) : 0;
    if (ok)
        return zile;
    if (m_zileBox)
        m_zileBox->setText(QString::number(zileScadenta));
    return std::nullopt;
}

bool CalculeRecord::eventFilter(QObject* watched, QEvent* event)
{
    // Only days typed set the due date: a box merely passed through leaves
    // the due date as it is.
    if (watched == m_zileBox && event->type() == QEvent::FocusOut && m_zileLeft && m_zileBox->isModified()) {
        core::runReported(m_zileLeft);
        m_zileBox->setModified(false);
        m_zileBox->setText(QString::number(zileScadenta));
    }
    return QObject::eventFilter(watched, event);
}

bool scadentaDupaFactura(const db::Dataset& header)
{
    const QDate dataDoc = header.value(QStringLiteral("data_doc")).toDate();
    const QDate scadenta = header.value(QStringLiteral("data_scadenta")).toDate();
    if (dataDoc.isValid() && scadenta.isValid() && dataDoc > scadenta) {
        ui::dialogs().information(kMesajScadenta);
        return false;
    }
    return true;
}

} // namespace yrk::invoices
