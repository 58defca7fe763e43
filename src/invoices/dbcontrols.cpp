/*
 * Keeps widgets and the current record of a dataset in step, in both directions. Signals of the
 * dataset reach showValue() or updateState() through connectRefresh, while a typed value goes
 * through commit() and parse() into setValue(), after which the box shows what the field really
 * holds. The modified flag of a DbEdit decides between the two: while it is set in a focused box,
 * refreshes leave the text alone, and without it commit() stores nothing. Dataset calls that may
 * throw run inside core::runReported, so that a refused value or failed action does not escape
 * into Qt's event handling.
 */
#include "dbcontrols.h"

#include "core/errorreport.h"
#include "platform/grid/formatfloat.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>

namespace yrk::invoices {

using db::Dataset;
using db::FieldType;

namespace {

// The value a box shows: nothing while the dataset is closed, has no row or
// lacks the field.
QVariant currentValue(const Dataset* ds, const QString& field)
{
    // A negative row number is accepted while the dataset is editing, so that the values of the
    // record being entered are still shown.
    if (!ds || !ds->isOpen() || (ds->currentRow() < 0 && !ds->isEditing()))
        return {};
    const db::Field* f = ds->findField(field);
    return f ? f->value() : QVariant();
}

// One change may raise several of these signals, so `show` has to be harmless when repeated. The
// receiver is the context of the connections, which end when it is destroyed.
void connectRefresh(Dataset* ds, QObject* receiver, const std::function<void()>& show)
{
    QObject::connect(ds, &Dataset::reset, receiver, show);
    QObject::connect(ds, &Dataset::currentChanged, receiver, show);
    QObject::connect(ds, &Dataset::rowChanged, receiver, show);
    QObject::connect(ds, &Dataset::stateChanged, receiver, show);
}

} // namespace

// ================================================================ DbEdit

DbEdit::DbEdit(Dataset* ds, const QString& field, QWidget* parent)
    : QLineEdit(parent), m_ds(ds), m_field(field)
{
    setObjectName(field);
    if (ds)
        connectRefresh(ds, this, [this] {
            // Storing one field refreshes the boxes of the others too; without this test, text
            // still being typed would be overwritten by the stored value.
            if (!hasFocus() || !isModified())
                showValue();
        });
    // Enter stores the value without leaving the box. commit() clears the modified flag, so
    // leaving afterwards does not store it twice.
    connect(this, &QLineEdit::returnPressed, this, [this] { commit(); });
    showValue();
}

// Both flags are needed: Qt's stops the typing, while m_readOnly makes commit() do nothing and
// keeps the display mask on even with the focus.
void DbEdit::setFieldReadOnly(bool on)
{
    m_readOnly = on;
    setReadOnly(on);
}

QString DbEdit::textOf(const QVariant& v, bool forEditing) const
{
    if (!v.isValid() || v.isNull())
        return {};
    const db::Field* f = m_ds ? m_ds->findField(m_field) : nullptr;
    const FieldType type = f ? f->type() : FieldType::Unknown;
    switch (type) {
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case FieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case FieldType::Float:
    case FieldType::Numeric:
        // The mask is left off while editing because parse() must be able to read the text back: a
        // lone grouping comma, as in 1,234, would be read as 1.234.
        if (!forEditing && !m_format.isEmpty())
            return grid::formatFloat(m_format, v.toDouble());
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return v.toString();
    }
}

// Replaces whatever is in the box, typed text included, and clears the modified flag. Escape and a
// failed commit() rely on this to bring back the stored value.
void DbEdit::showValue()
{
    m_showing = true;
    setText(textOf(currentValue(m_ds, m_field), hasFocus() && !m_readOnly));
    setModified(false);
    m_showing = false;
}

// Sets `ok` to false for text that the field's type cannot hold. Blank text is valid and gives an
// invalid QVariant, which clears the field. Text fields get the raw text, with its outer spaces.
QVariant DbEdit::parse(const QString& raw, bool& ok) const
{
    ok = true;
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    const db::Field* f = m_ds ? m_ds->findField(m_field) : nullptr;
    switch (f ? f->type() : FieldType::String) {
    case FieldType::Date: {
        for (const char* fmt : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "dd.MM.yy", "dd/MM/yyyy"}) {
            QDate d = QDate::fromString(text, QString::fromLatin1(fmt));
            if (d.isValid()) {
                // Qt reads a two-digit year as 19xx, so 05.03.24 comes out as 1924 and is moved to
                // 2024.
                if (QString::fromLatin1(fmt) == QStringLiteral("dd.MM.yy"))
                    d = d.addYears(100);
                return d;
            }
        }
        ok = false;
        return {};
    }
    case FieldType::DateTime: {
        const QDateTime dt = QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        if (dt.isValid())
            return dt;
        // A date typed without a time is accepted and stands for midnight of that day.
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
        ok = false;
        return {};
    }
    case FieldType::Float:
    case FieldType::Numeric: {
        QString t = text;
        t.remove(u' ');
        // One separator: a comma is the decimal one; both: the last one is.
        const int comma = t.lastIndexOf(u','), point = t.lastIndexOf(u'.');
        // 1.234,50 has the comma last and becomes 1234.50; 1,234.50 has the point last and gives
        // the same. With one kind of separator 12,5 becomes 12.5, but 1,234,567 becomes 1.234.567
        // and is refused.
        if (comma >= 0 && point >= 0) {
            if (comma > point) {
                t.remove(u'.');
                t.replace(u',', u'.');
            } else {
                t.remove(u',');
            }
        } else {
            t.replace(u',', u'.');
        }
        const double d = t.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case FieldType::Integer:
    case FieldType::LargeInt: {
        // No separators are removed here, so both 1.5 and 1 000 are refused.
        const qlonglong n = text.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    default:
        return raw;
    }
}

bool DbEdit::commit()
{
    // Nothing to store counts as success, so callers see false only for a value that was refused.
    if (m_readOnly || !isModified() || !m_ds || !m_ds->isOpen())
        return true;
    bool ok = false;
    const QVariant v = parse(text(), ok);
    if (!ok) {
        ui::dialogs().error(QStringLiteral("'%1' nu este o valoare valida").arg(text()));
        showValue();
        return false;
    }
    const QVariant before = currentValue(m_ds, m_field);
    const bool beforeNull = !before.isValid() || before.isNull();
    // Retyping the stored value, or leaving an empty field empty, must not put the dataset in edit
    // state, or the record would count as changed.
    if ((beforeNull && v.isNull()) || (!beforeNull && !v.isNull() && before == v)) {
        setModified(false);
        return true;
    }
    const bool stored = core::runReported([&] {
        if (!m_ds->isEditing())
            m_ds->edit();
        m_ds->setValue(m_field, v);
    });
    // Done after a failure as well: the refused text disappears and the stored value returns.
    // onValueTyped comes last, so it finds both the field and the box up to date.
    setModified(false);
    showValue();
    if (stored && onValueTyped)
        onValueTyped();
    return stored;
}

void DbEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Switches from the masked text to the plain one that can be edited.
    if (!m_readOnly)
        showValue();
}

void DbEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    commit();
    // With nothing typed commit() leaves the text alone, so this call is what brings the mask
    // back.
    if (!hasFocus())
        showValue();
    // Comes after commit(), so the handler reads the new value from the dataset. It runs on every
    // exit, also when nothing was typed or the value was refused.
    if (onExit)
        core::runReported([this] { onExit(); });
}

void DbEdit::keyPressEvent(QKeyEvent* e)
{
    // The first Escape only undoes the typing and is used up here; with nothing typed the key goes
    // on to the base class.
    if (e->key() == Qt::Key_Escape && isModified()) {
        showValue();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// ================================================================ DbCheckBox

DbCheckBox::DbCheckBox(Dataset* ds, const QString& field, const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent), m_ds(ds), m_field(field)
{
    setObjectName(field);
    if (ds)
        connectRefresh(ds, this, [this] { showValue(); });
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        // setChecked() in showValue() raises toggled too. Without m_showing, merely moving to
        // another record would write to the dataset.
        if (m_showing || !m_ds || !m_ds->isOpen())
            return;
        const bool stored = core::runReported([&] {
            if (!m_ds->isEditing())
                m_ds->edit();
            m_ds->setValue(m_field, on);
        });
        // If the field refused the value, the tick goes back to the stored state; m_showing keeps
        // this from storing again.
        showValue();
        if (stored && onValueTyped)
            onValueTyped();
    });
    showValue();
}

void DbCheckBox::showValue()
{
    m_showing = true;
    // A null field, a closed dataset and a stored false all show as unticked.
    setChecked(currentValue(m_ds, m_field).toBool());
    m_showing = false;
}

// ================================================================ DbLookupEdit

DbLookupEdit::DbLookupEdit(Dataset* ds, const QString& field, QWidget* parent)
    : QWidget(parent), m_edit(new DbEdit(ds, field, this)), m_button(new QToolButton(this))
{
    // The inner DbEdit already bears the plain field name as its object name, so the container and
    // the button take suffixes to stay distinct.
    setObjectName(field + QStringLiteral("_lookup"));
    m_button->setText(QStringLiteral("..."));
    m_button->setObjectName(field + QStringLiteral("_button"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    l->addWidget(m_edit, 1);
    l->addWidget(m_button);
}

// ================================================================ RecordNavigator

RecordNavigator::RecordNavigator(Dataset* ds, QWidget* parent) : QWidget(parent), m_ds(ds)
{
    // Both arrays follow the order of the Button enum, since the index is cast to Button on a
    // click and updateState() finds the buttons by it. The hints also serve as object names.
    static const char* const texts[] = {"+", "-", "\u2713", "\u2717", "\u21bb"};
    static const char* const hints[] = {"Adaugare", "Stergere", "Salvare", "Anulare", "Reimprospatare"};
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(texts[i]));
        b->setToolTip(QString::fromLatin1(hints[i]));
        b->setObjectName(QString::fromLatin1(hints[i]));
        connect(b, &QToolButton::clicked, this, [this, i] { trigger(Button(i)); });
        l->addWidget(b);
        m_buttons[i] = b;
    }
    l->addStretch();
    if (ds)
        connectRefresh(ds, this, [this] { updateState(); });
    updateState();
}

QToolButton* RecordNavigator::button(Button b) const
{
    return m_buttons[int(b)];
}

// Editing and browsing exclude each other: Post and Cancel work only in edit state, the rest only
// outside it. An open dataset without rows offers just Insert and Refresh.
void RecordNavigator::updateState()
{
    const bool open = m_ds && m_ds->isOpen();
    const bool editing = open && m_ds->isEditing();
    const bool hasRow = open && m_ds->currentRow() >= 0;
    m_buttons[Insert]->setEnabled(open && !editing);
    m_buttons[Delete]->setEnabled(hasRow && !editing);
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    m_buttons[Refresh]->setEnabled(open && !editing);
}

// A mouse click on a tool button does not take the focus from a box, so focusOutEvent has not
// stored its text yet; hence the commit() before the action.
void RecordNavigator::trigger(Button b)
{
    if (!m_ds)
        return;
    // A value still being typed in a box of the panel is part of the record.
    if (auto* box = qobject_cast<DbEdit*>(QApplication::focusWidget()); box && box->dataset() == m_ds)
        box->commit();
    core::runReported([&] {
        switch (b) {
        case Insert:
            m_ds->insert();
            break;
        case Delete:
            // A confirmDelete that is set replaces the standard question, whereas a cancel without
            // confirmCancel goes ahead unasked.
            if (confirmDelete ? confirmDelete() : ui::dialogs().question(QStringLiteral("Stergeti inregistrarea?")))
                m_ds->deleteRecord();
            break;
        case Post:
            m_ds->post();
            break;
        case Cancel:
            if (!confirmCancel || confirmCancel())
                m_ds->cancel();
            break;
        case Refresh:
            m_ds->refresh();
            break;
        }
    });
    // Needed after a failed action too, as a post that threw may leave the dataset in edit state.
    updateState();
}

} // namespace yrk::invoices
