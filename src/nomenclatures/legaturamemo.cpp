/*
 * Keeps a memo box and one dataset field in step: dataset signals run reciteste, which fills the
 * box, text changes run scrie, which stores the field, and m_arat stops a fill from being written
 * back.
 */
#include "nomenclatures/legaturamemo.h"

#include "core/errorreport.h"
#include "platform/db/dataset.h"

#include <QPlainTextEdit>

namespace yrk::nomenclatures {

LegaturaMemo::LegaturaMemo(db::Dataset* ds, const QString& field, QPlainTextEdit* memo)
    : QObject(memo), m_ds(ds), m_field(field), m_memo(memo)
{
    for (auto signal : {&db::Dataset::currentChanged, &db::Dataset::rowChanged})
        connect(ds, signal, this, &LegaturaMemo::reciteste);
    connect(ds, &db::Dataset::reset, this, &LegaturaMemo::reciteste);
    connect(ds, &db::Dataset::closedSignal, this, &LegaturaMemo::reciteste);
    connect(ds, &db::Dataset::stateChanged, this, &LegaturaMemo::reciteste);
    connect(memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_arat)
            core::runReported([this] { scrie(); });
    });
    reciteste();
}

void LegaturaMemo::reciteste()
{
    const bool areRand = m_ds->isOpen() && m_ds->currentRow() >= 0 && m_ds->findField(m_field);
    const QString text = areRand ? m_ds->field(m_field).asString() : QString();
    m_memo->setEnabled(areRand && !m_ds->isReadOnly());
    // Leaving equal text alone keeps the cursor in place, since setPlainText would move it while
    // the user types.
    if (m_memo->toPlainText() == text)
        return;
    m_arat = true;
    m_memo->setPlainText(text);
    m_arat = false;
}

void LegaturaMemo::scrie()
{
    if (!m_ds->isOpen() || m_ds->currentRow() < 0)
        return;
    const QString text = m_memo->toPlainText();
    if (m_ds->field(m_field).asString() == text)
        return;
    if (!m_ds->isEditing())
        m_ds->edit();
    m_arat = true;
    // An emptied box stores a null value, not an empty string; "ab" is stored as "ab".
    m_ds->setValue(m_field, text.isEmpty() ? QVariant() : QVariant(text));
    m_arat = false;
}

} // namespace yrk::nomenclatures
