/*
 * Binds line edits, check boxes and drop-downs to the fields of one dataset, in both directions.
 * Dataset signals redraw the widgets, while user input marks a widget as unwritten and puts the
 * dataset in edit mode. The text reaches the field when the widget is left, on Enter, or when
 * scrieTot is called; ticks and picked list entries go at once. The set m_nescrise ties the two
 * directions together: a marked widget is not redrawn, so pending input survives refreshes.
 */
#include "legaturacampuri.h"

#include "platform/db/error.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace yrk::nomenclatures::articol {

namespace {

// The application's own error types carry a ready message; for other exceptions the what() bytes
// are decoded with the local 8-bit encoding.
QString mesajDe(const std::exception& e)
{
    if (auto* u = dynamic_cast<const db::UserError*>(&e))
        return u->message();
    if (auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

LegaturaCampuri::LegaturaCampuri(db::Dataset* ds, QObject* parent)
    : QObject(parent)
    , m_ds(ds)
{
    // Outside edit mode there is nothing left to write into, so pending marks are dropped and all
    // widgets show the record again. This is also how typed text disappears after a cancel.
    auto refresh = [this] {
        if (!m_ds->isEditing())
            m_nescrise.clear();
        reciteste();
    };
    connect(m_ds, &db::Dataset::opened, this, refresh);
    connect(m_ds, &db::Dataset::closedSignal, this, refresh);
    connect(m_ds, &db::Dataset::reset, this, refresh);
    connect(m_ds, &db::Dataset::currentChanged, this, refresh);
    connect(m_ds, &db::Dataset::stateChanged, this, refresh);
    // A changed value only redraws; the marks stay, because other boxes may still hold unwritten
    // text.
    connect(m_ds, &db::Dataset::rowChanged, this, [this](int) { reciteste(); });
}

void LegaturaCampuri::leaga(QLineEdit* edit, const QString& field)
{
    m_legaturi.push_back({field, edit});
    m_campuri.insert(edit, field);
    // textEdited fires for user input only, not for the setText in arata, so showing a record does
    // not start an edit.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { incepeEditarea(edit); });
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] { parasesteCamp(edit); });
    edit->installEventFilter(this);
    arata(m_legaturi.back());
    actualizeazaAccesul();
}

void LegaturaCampuri::leaga(QCheckBox* box, const QString& field)
{
    m_legaturi.push_back({field, box});
    m_campuri.insert(box, field);
    // A tick is written at once, as the user clicks.
    connect(box, &QCheckBox::clicked, this, [this, box] {
        incepeEditarea(box);
        // The mark is gone when the dataset refused edit mode, and then there is nothing to write.
        // Check boxes get no event filter and do not emit campParasit.
        if (m_nescrise.contains(box))
            scrie(box);
    });
    arata(m_legaturi.back());
    actualizeazaAccesul();
}

void LegaturaCampuri::leaga(QComboBox* combo, const QString& field)
{
    m_legaturi.push_back({field, combo});
    m_campuri.insert(combo, field);
    connect(combo, &QComboBox::activated, this, [this, combo] {
        incepeEditarea(combo);
        if (m_nescrise.contains(combo))
            parasesteCamp(combo);
    });
    // Only an editable drop-down has an inner line edit, so the drop-down must be made editable
    // before it is bound.
    if (combo->lineEdit()) {
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, combo] { incepeEditarea(combo); });
        combo->lineEdit()->installEventFilter(this);
    }
    combo->installEventFilter(this);
    arata(m_legaturi.back());
    actualizeazaAccesul();
}

QWidget* LegaturaCampuri::widget(const QString& field) const
{
    // Names are compared without regard to case, and the first binding of a field wins.
    for (const Legatura& l : m_legaturi)
        if (l.field.compare(field, Qt::CaseInsensitive) == 0)
            return l.widget;
    return nullptr;
}

QString LegaturaCampuri::campul(const QWidget* w) const
{
    return m_campuri.value(w);
}

// Treats loss of focus as leaving the field, and passes the event on so the widget still handles
// it. Qt also sends FocusOut when the window is deactivated or a popup opens, so a field can be
// "left" while the user stays on it.
bool LegaturaCampuri::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        QWidget* w = qobject_cast<QWidget*>(watched);
        // the line edit inside a drop-down stands for the drop-down
        if (w && !m_campuri.contains(w) && w->parentWidget() && m_campuri.contains(w->parentWidget()))
            w = w->parentWidget();
        if (w && m_campuri.contains(w))
            parasesteCamp(w);
    }
    return QObject::eventFilter(watched, event);
}

QString LegaturaCampuri::textDe(const db::Field& f) const
{
    if (!f.displayFormat.isEmpty())
        return f.displayText();
    switch (f.type()) {
    case db::FieldType::Date:
    case db::FieldType::DateTime: return f.displayText();
    default: return f.asString();
    }
}

void LegaturaCampuri::arata(const Legatura& l)
{
    if (!l.widget)
        return;
    const db::Field* f = m_ds->isOpen() ? m_ds->findField(l.field) : nullptr;
    // A new record in an empty table counts as a row because the dataset is editing; with neither
    // a record nor an edit the widgets are blanked.
    const bool areRand = f && (m_ds->recordCount() > 0 || m_ds->isEditing());
    m_arat = true;
    if (auto* e = qobject_cast<QLineEdit*>(l.widget.data())) {
        e->setText(areRand ? textDe(*f) : QString());
        // Long text is shown from its beginning, not scrolled to its end.
        e->setCursorPosition(0);
    } else if (auto* c = qobject_cast<QCheckBox*>(l.widget.data())) {
        c->setChecked(areRand && !f->isNull() && f->asBool());
    } else if (auto* cb = qobject_cast<QComboBox*>(l.widget.data())) {
        const QString t = areRand ? f->asString() : QString();
        const int i = cb->findText(t);
        // An editable drop-down shows a value even when its list lacks it; a fixed one gets index
        // -1 then, which leaves nothing selected.
        if (cb->isEditable())
            cb->setEditText(t);
        else
            cb->setCurrentIndex(i);
    }
    m_arat = false;
}

void LegaturaCampuri::reciteste()
{
    for (const Legatura& l : m_legaturi)
        if (!m_nescrise.contains(l.widget.data()))
            arata(l);
    actualizeazaAccesul();
}

// A widget is locked when the dataset is closed or read-only, or when its field is absent or
// read-only. Line edits become read-only instead of disabled, so their text can still be selected
// and copied.
void LegaturaCampuri::actualizeazaAccesul()
{
    const bool deschis = m_ds->isOpen();
    for (const Legatura& l : m_legaturi) {
        if (!l.widget)
            continue;
        const db::Field* f = deschis ? m_ds->findField(l.field) : nullptr;
        const bool doarCitire = !f || m_ds->isReadOnly() || f->readOnly;
        if (auto* e = qobject_cast<QLineEdit*>(l.widget.data()))
            e->setReadOnly(doarCitire);
        else
            l.widget->setEnabled(!doarCitire);
    }
}

void LegaturaCampuri::incepeEditarea(QWidget* w)
{
    if (m_arat)
        return;
    // Marked first: entering edit mode shows the record again, which must
    // not overwrite what is being typed.
    m_nescrise.insert(w);
    try {
        if (!m_ds->isEditing())
            m_ds->edit();
    } catch (const std::exception& e) {
        ui::dialogs().error(mesajDe(e));
        // The mark is removed and the widget redrawn, so the refused input does not stay on screen
        // as if it were accepted.
        m_nescrise.remove(w);
        for (const Legatura& l : m_legaturi)
            if (l.widget == w)
                arata(l);
    }
}

// Returns true also when there is nothing pending, and false only after an error has been shown.
// An empty text is written as null, whereas "0" is written as a value.
bool LegaturaCampuri::scrie(QWidget* w)
{
    const QString field = m_campuri.value(w);
    if (field.isEmpty() || !m_nescrise.contains(w))
        return true;
    QVariant v;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        v = e->text().isEmpty() ? QVariant() : QVariant(e->text());
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        v = c->isChecked();
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        v = cb->currentText().isEmpty() ? QVariant() : QVariant(cb->currentText());
    }
    try {
        if (!m_ds->isEditing())
            m_ds->edit();
        // The box is written before the field is set, so that the refresh the
        // new value causes shows it.
        m_nescrise.remove(w);
        m_ds->field(field).setValue(v);
        return true;
    } catch (const std::exception& e) {
        // Marked again, so the rejected text stays in the box for correction and the next attempt
        // tries it anew.
        m_nescrise.insert(w);
        ui::dialogs().error(mesajDe(e));
        return false;
    }
}

void LegaturaCampuri::parasesteCamp(QWidget* w)
{
    if (!w || !m_campuri.contains(w))
        return;
    // After a failed write the signal is withheld, so listeners do not work with a field that
    // lacks the typed value. With nothing to write it is still emitted, so it does not prove a
    // change.
    if (!scrie(w))
        return;
    emit campParasit(m_campuri.value(w));
}

bool LegaturaCampuri::scrieTot()
{
    // Works on a copy because scrie changes m_nescrise. The first failure stops the loop and the
    // remaining widgets stay marked. Call it before posting: marks left when the dataset leaves
    // edit mode are dropped by the refresh, and their text with them.
    const auto nescrise = m_nescrise;
    for (const QWidget* w : nescrise)
        if (!scrie(const_cast<QWidget*>(w)))
            return false;
    return true;
}

} // namespace yrk::nomenclatures::articol
