/*
 * Ties widgets to the fields of a dataset and carries values both ways. A user's change marks the
 * widget in m_unwritten and puts the dataset into edit mode; leaving the box, Enter or a commit
 * then parses the text and sets the field, while ticks, picks and memo text are written at once.
 * In the other direction the dataset's signals redraw the boxes, except those still in
 * m_unwritten, and m_showing keeps that redrawing from passing for typing. A refused text stays in
 * its box, still marked. The navigator has typed text written before it moves or posts.
 */
#include "dbcontrols.h"

#include "fieldcaption.h"
#include "form.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/db/typedtext.h"
#include "platform/grid/formatfloat.h"
#include "services.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>
#include <cmath>

namespace yrk::ui {

using db::Dataset;
using db::FieldType;

namespace {

// The name a message gives a bound box: its label on the screen, else the
// caption the screen gave it for assistive tools.
QString boxCaption(const QWidget* w)
{
    const QString label = labelOf(w);
    return label.isEmpty() ? w->accessibleName() : label;
}

// What a message about a box's field calls it: the box's own caption, else
// what the dataset knows the field by.
QString captionOfBox(const QWidget* w, const Dataset& ds, const QString& field)
{
    const QString c = boxCaption(w);
    return c.isEmpty() ? ds.fieldCaption(field) : c;
}

} // namespace

void reportException(std::exception_ptr error)
{
    if (!error)
        return;
    try {
        // Rethrowing recovers the type of the error. db::Abort has an empty handler, so it ends an
        // action without any message.
        std::rethrow_exception(error);
    } catch (const db::Abort&) {
    } catch (const std::exception& e) {
        dialogs().error(db::userMessage(e));
    } catch (...) {
        dialogs().error(QStringLiteral("Eroare necunoscuta."));
    }
}

// Null and invalid values give an empty text. The mask applies to Float and Numeric alone; dates
// have fixed formats, and the remaining types use the variant's own text.
QString fieldText(const QVariant& v, FieldType type, const QString& mask)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (type) {
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case FieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case FieldType::Float:
    case FieldType::Numeric:
        if (!mask.isEmpty())
            return grid::formatFloat(mask, v.toDouble());
        // The shortest digits that read back as the same double: 0.1 shows as 0.1, not as
        // 0.10000000000000001.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return v.toString();
    }
}

// The reverse of fieldText. Blank text is no error: it gives an invalid QVariant with ok true, so
// clearing a box empties the field. Only a text that cannot be read as the type sets ok to false.
QVariant parseFieldText(const QString& raw, FieldType type, bool& ok)
{
    ok = true;
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    switch (type) {
    case FieldType::Date: {
        const QDate d = db::readDate(text, clock().today());
        ok = d.isValid();
        return ok ? QVariant(d) : QVariant();
    }
    case FieldType::DateTime: {
        // The first format that fits the whole text wins. A day without a time falls through to
        // readDate and gets midnight: 31.05.2026 becomes 31.05.2026 00:00:00.
        for (const char* fmt : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "yyyy-MM-dd HH:mm:ss"}) {
            const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(fmt));
            if (dt.isValid())
                return dt;
        }
        const QDate d = db::readDate(text, clock().today());
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
        ok = false;
        return {};
    }
    case FieldType::Float:
    case FieldType::Numeric: {
        const std::optional<double> d = db::readNumber(text);
        ok = d.has_value();
        return ok ? QVariant(*d) : QVariant();
    }
    case FieldType::Integer:
    case FieldType::LargeInt: {
        // The whole text must be an integer within 64 bits: 12.5 or a number of thirty digits sets
        // ok to false.
        const qlonglong n = text.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    default:
        // Text keeps the spaces around it; the trimmed copy serves only to recognise a blank and
        // to read the other types.
        return raw;
    }
}

// ================================================================ FieldBinder

FieldBinder::FieldBinder(Dataset* ds, QObject* parent) : QObject(parent), m_ds(ds)
{
    auto refresh = [this] {
        // Typing survives a change of state only while the record is edited.
        if (!m_ds->isEditing())
            m_unwritten.clear();
        reread();
    };
    connect(m_ds, &Dataset::opened, this, refresh);
    connect(m_ds, &Dataset::closedSignal, this, refresh);
    connect(m_ds, &Dataset::reset, this, refresh);
    connect(m_ds, &Dataset::currentChanged, this, refresh);
    connect(m_ds, &Dataset::stateChanged, this, refresh);
    // A change of row data leaves m_unwritten alone in whatever state the dataset is, so pending
    // typing stays on screen. The row number is not looked at.
    connect(m_ds, &Dataset::rowChanged, this, [this](int) { reread(); });
}

// The result points into m_bindings: use it at once and do not keep it across another add.
FieldBinder::Binding* FieldBinder::find(const QWidget* w)
{
    for (Binding& b : m_bindings)
        if (b.widget == w)
            return &b;
    return nullptr;
}

// The common end of the bind overloads, called after they connect their signals. The first show
// therefore already runs through those connections, and m_showing keeps it from counting as
// typing.
void FieldBinder::add(QWidget* w, const QString& field, const Options& options)
{
    m_bindings.push_back({field, w, options});
    w->installEventFilter(this);
    // Messages about the field name it by the box's label, read when they are
    // worded: a screen may rename its labels after binding.
    m_ds->setFieldCaption(field, [box = QPointer<QWidget>(w)] { return box ? boxCaption(box) : QString(); });
    show(m_bindings.back());
    updateAccess();
}

void FieldBinder::bind(QLineEdit* edit, const QString& field, const Options& options)
{
    // textEdited comes only from the user's editing, not from setText, so redrawing the box does
    // not start an edit.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { startEditing(edit); });
    // Enter writes the value as leaving does, although the focus stays in the box.
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] { leave(edit); });
    add(edit, field, options);
}

void FieldBinder::bind(QCheckBox* box, const QString& field)
{
    // A tick is written at once, as the user clicks.
    connect(box, &QCheckBox::clicked, this, [this, box] {
        // startEditing takes the mark away again when the dataset refuses to be edited; the test
        // below then skips the write, and the tick has already been put back.
        startEditing(box);
        if (m_unwritten.contains(box) && write(box))
            emit valueTyped(fieldOf(box));
    });
    add(box, field, {});
}

void FieldBinder::bind(QComboBox* combo, const QString& field)
{
    // activated comes from the user's choice, not from setCurrentIndex. A pick is complete in
    // itself, so it is written and reported as left without waiting for the focus to go.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        startEditing(combo);
        if (m_unwritten.contains(combo))
            leave(combo);
    });
    if (combo->lineEdit()) {
        // Text typed into an editable drop-down is marked under the combo, the widget that
        // m_bindings knows, and waits there like the text of a DbEdit.
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, combo] { startEditing(combo); });
        combo->lineEdit()->installEventFilter(this);
    }
    add(combo, field, {});
}

void FieldBinder::bind(QPlainTextEdit* memo, const QString& field)
{
    // A memo's text is written as it is typed: it cannot be refused, and a
    // post from a button that takes no focus must find it in the field.
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
        // textChanged also comes from show's setPlainText. startEditing then returns without
        // marking the memo, and the test below stops the field from being written with its own
        // value.
        startEditing(memo);
        if (m_unwritten.contains(memo) && write(memo))
            emit valueTyped(fieldOf(memo));
    });
    add(memo, field, {});
}

void FieldBinder::bind(QLabel* label, const QString& field)
{
    // A label is bound as read-only and has no signal connected that could start an edit.
    add(label, field, {QString(), true});
}

void FieldBinder::setOptions(QWidget* w, const Options& options)
{
    if (Binding* b = find(w)) {
        b->options = options;
        // Redrawing would wipe out text still being typed; the new mask shows once that text is
        // written or dropped.
        if (!m_unwritten.contains(w))
            show(*b);
        updateAccess();
    }
}

// Field names are compared without regard to case. With several widgets on one field, the one
// bound first is returned, and nullptr when there is none.
QWidget* FieldBinder::widget(const QString& field) const
{
    for (const Binding& b : m_bindings)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.widget;
    return nullptr;
}

QString FieldBinder::fieldOf(const QWidget* w) const
{
    for (const Binding& b : m_bindings)
        if (b.widget == w)
            return b.field;
    return {};
}

bool FieldBinder::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    // The focus events are only watched, never held back: they fall through to the base class
    // below, so the widget still handles them itself.
    if (t == QEvent::FocusOut || t == QEvent::FocusIn) {
        auto* w = qobject_cast<QWidget*>(watched);
        // the line edit inside a drop-down stands for the drop-down
        if (w && !find(w) && w->parentWidget() && find(w->parentWidget()))
            w = w->parentWidget();
        if (Binding* b = w ? find(w) : nullptr) {
            if (t == QEvent::FocusOut)
                leave(w);
            else if (!m_unwritten.contains(w) && !b->options.displayFormat.isEmpty())
                show(*b); // the full value while it is edited
        }
    } else if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Escape is swallowed only while this widget has something unwritten. Otherwise it goes on
        // to the widget, so a second Escape can do what it usually does in the window.
        if (w && m_unwritten.contains(w)) {
            revert(w);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The field to read from, or nullptr when there is no record. Edit mode counts as having a record
// even when currentRow is negative.
const db::Field* FieldBinder::currentField(const QString& field) const
{
    if (!m_ds->isOpen() || (m_ds->currentRow() < 0 && !m_ds->isEditing()))
        return nullptr;
    return m_ds->findField(field);
}

// Draws one binding from the dataset. Without a record the field is nullptr and the widget is
// shown empty or unticked.
void FieldBinder::show(const Binding& b)
{
    if (!b.widget)
        return;
    const db::Field* f = currentField(b.field);
    const QVariant v = f ? f->value() : QVariant();
    const FieldType type = f ? f->type() : FieldType::String;
    // A box the user can type in shows the full value while it has the focus. One made read-only
    // by its options keeps its mask even then.
    const bool editing = b.widget->hasFocus() && !b.options.readOnly;
    const QString mask = editing ? QString() : b.options.displayFormat;
    QString text;
    // The box's own mask goes before the field's display format, which is used only when the box
    // has none and is not being edited.
    if (f && mask.isEmpty() && !f->displayFormat.isEmpty() && !editing)
        text = f->displayText();
    else
        text = fieldText(v, type, mask);
    // The setters below can emit change signals. While this is true startEditing ignores them;
    // without it, merely showing a record would put the dataset into edit mode.
    m_showing = true;
    if (auto* e = qobject_cast<QLineEdit*>(b.widget.data())) {
        e->setText(text);
        e->setModified(false);
        // A text longer than the box shows its beginning rather than its end.
        e->setCursorPosition(0);
    } else if (auto* c = qobject_cast<QCheckBox*>(b.widget.data())) {
        // A tick box has no third state here: null, false and a missing record all show it
        // unticked.
        c->setChecked(f && !f->isNull() && f->asBool());
    } else if (auto* cb = qobject_cast<QComboBox*>(b.widget.data())) {
        // An editable drop-down can show a value that is not in its list. In a fixed one findText
        // gives -1 for such a value, which leaves nothing selected.
        if (cb->isEditable())
            cb->setEditText(text);
        else
            cb->setCurrentIndex(cb->findText(text));
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(b.widget.data())) {
        // A memo is written at each keystroke, and the refresh that follows comes back here.
        // Setting the same text again would throw the cursor to the start in the middle of typing.
        if (m->toPlainText() != text)
            m->setPlainText(text);
    } else if (auto* l = qobject_cast<QLabel*>(b.widget.data())) {
        l->setText(text);
    }
    m_showing = false;
}

void FieldBinder::reread()
{
    for (const Binding& b : m_bindings)
        if (!m_unwritten.contains(b.widget.data()))
            show(b);
    updateAccess();
}

// Drops what was typed in one widget and shows the field's value again. The mark goes first, and
// the dataset stays in edit mode, with the changes written from other boxes.
void FieldBinder::revert(QWidget* w)
{
    m_unwritten.remove(w);
    if (Binding* b = find(w))
        show(*b);
}

void FieldBinder::updateAccess()
{
    const bool open = m_ds->isOpen();
    for (const Binding& b : m_bindings) {
        if (!b.widget || qobject_cast<QLabel*>(b.widget.data()))
            continue;
        // With the dataset closed or the field unknown there is no field, and the widget cannot be
        // edited.
        const db::Field* f = open ? m_ds->findField(b.field) : nullptr;
        const bool readOnly = !f || m_ds->isReadOnly() || f->readOnly || b.options.readOnly;
        // Text boxes are made read-only rather than disabled, so their text can still be selected
        // and copied. Ticks and drop-downs have no read-only state and are disabled instead.
        if (auto* e = qobject_cast<QLineEdit*>(b.widget.data())) {
            e->setReadOnly(readOnly);
            // No cut at the column's width: a text longer than its column is
            // refused by the field with the column's message, and stays typed.
            e->setMaxLength(32767);
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(b.widget.data())) {
            m->setReadOnly(readOnly);
        } else {
            b.widget->setEnabled(!readOnly);
        }
        // A required field is marked, so that it is filled before the post.
        b.widget->setProperty("required", f && f->required);
    }
}

void FieldBinder::startEditing(QWidget* w)
{
    // The change came from show, not from the user.
    if (m_showing)
        return;
    // Marked first: entering edit mode shows the record again, which must
    // not overwrite what is being typed.
    m_unwritten.insert(w);
    // When edit mode is refused the change cannot be kept: the mark is removed, the reason is told
    // and the box goes back to the stored value.
    try {
        if (!m_ds->isEditing())
            m_ds->edit();
    } catch (...) {
        m_unwritten.remove(w);
        reportException(std::current_exception());
        if (Binding* b = find(w))
            show(*b);
    }
}

namespace {

// A text the field refused stays where it was typed, selected, and the
// keyboard goes back to it: the clerk corrects it or drops it with Escape.
void keepForCorrection(QWidget* w)
{
    auto select = [](QWidget* box) {
        if (auto* e = qobject_cast<QLineEdit*>(box))
            e->selectAll();
        else if (auto* c = qobject_cast<QComboBox*>(box); c && c->lineEdit())
            c->lineEdit()->selectAll();
    };
    select(w);
    if (!w->isVisible() || w->hasFocus())
        return;
    // The call may come from inside a focus change, which would finish after a setFocus made here
    // and undo it. The zero timer waits for the event loop; with w as its context it is dropped if
    // the widget is destroyed first.
    QTimer::singleShot(0, w, [w, select] {
        // The widget may have been hidden or disabled between the call and the timer.
        if (!w->isVisible() || !w->isEnabled())
            return;
        w->setFocus(Qt::OtherFocusReason);
        select(w);
    });
}

} // namespace

// Parses what the widget holds and sets the field. True when it was written or nothing was
// pending, false when it was refused, in which case the user has been told and the widget is still
// marked. Emitting valueTyped is left to the callers.
bool FieldBinder::write(QWidget* w)
{
    Binding* b = find(w);
    if (!b || !m_unwritten.contains(w))
        return true;
    const QString field = b->field;
    const db::Field* f = m_ds->isOpen() ? m_ds->findField(field) : nullptr;
    const FieldType type = f ? f->type() : FieldType::String;
    QVariant v;
    QString text; // as typed, for a message that quotes it
    bool ok = true;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        text = e->text();
        v = parseFieldText(text, type, ok);
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        v = c->isChecked();
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        text = cb->currentText();
        v = parseFieldText(text, type, ok);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        // Only a memo with no characters at all empties the field. One holding just spaces keeps
        // them, unlike a line edit, whose blank text becomes null.
        v = m->toPlainText().isEmpty() ? QVariant() : QVariant(m->toPlainText());
    }
    if (!ok) {
        // Only line edits and drop-downs go through parseFieldText, so ok can be false for these
        // two alone and one of the casts succeeds.
        const QString typed = qobject_cast<QLineEdit*>(w) ? qobject_cast<QLineEdit*>(w)->text()
                                                          : qobject_cast<QComboBox*>(w)->currentText();
        const QString caption = captionOfBox(w, *m_ds, field);
        if (type == FieldType::Date || type == FieldType::DateTime)
            dialogs().error(
                QStringLiteral("'%1' nu este o data valida pentru campul %2").arg(typed.trimmed(), caption));
        else
            dialogs().error(QStringLiteral("'%1' nu este o valoare valida pentru campul %2").arg(typed, caption));
        // The dataset has not been touched yet, so the field keeps its former value while the box
        // shows the refused text.
        keepForCorrection(w);
        return false;
    }
    try {
        // A number past its column is refused quoting the digits as typed,
        // not the number they were read as (1.2345678901234569e+23).
        if (f && !text.isEmpty())
            db::refuseUnholdable(*f, text, v, captionOfBox(w, *m_ds, field));
        // Text put into the box by a program gets here without startEditing (see DbEdit::commit),
        // so edit mode may still have to be entered.
        if (!m_ds->isEditing())
            m_ds->edit();
        // The box is marked written before the field is set, so that the
        // refresh the new value causes shows it.
        m_unwritten.remove(w);
        // A named local, because it has to live through the setValue below; a temporary would be
        // gone before it.
        const db::Dataset::WritingAs named(*m_ds, field, captionOfBox(w, *m_ds, field));
        m_ds->field(field).setValue(v);
        return true;
    } catch (...) {
        // The mark was taken away before setValue. Without putting it back, the next refresh would
        // replace the refused text with the field's value.
        m_unwritten.insert(w);
        reportException(std::current_exception());
        keepForCorrection(w);
        return false;
    }
}

bool FieldBinder::commit(QWidget* w)
{
    if (!m_unwritten.contains(w))
        return true;
    if (!write(w))
        return false;
    // Sent after the write, so listeners find the new value in the field. A commit with nothing
    // pending sends nothing.
    emit valueTyped(fieldOf(w));
    return true;
}

// The end of a visit to a box, by loss of focus, by Enter or by a pick in a drop-down. A refused
// value ends it early: no redraw and no fieldLeft.
void FieldBinder::leave(QWidget* w)
{
    if (!w || !find(w))
        return;
    if (!commit(w))
        return;
    // Brings the mask back once the focus is gone. After Enter the box still has the focus and
    // keeps the full value. The binding is looked up again because listeners of valueTyped have
    // run since.
    if (Binding* b = find(w); b && !b->options.displayFormat.isEmpty() && !w->hasFocus())
        show(*b);
    // Sent even when nothing was typed: it tells that the box was left, not that its value
    // changed.
    emit fieldLeft(fieldOf(w));
}

bool FieldBinder::writeAll()
{
    // A copy, because commit removes entries from m_unwritten during the loop. The first refusal
    // stops it; boxes written before that stay written.
    const auto unwritten = m_unwritten;
    for (const QWidget* w : unwritten)
        if (!commit(const_cast<QWidget*>(w)))
            return false;
    return true;
}

// ================================================================ controls

DbEdit::DbEdit(Dataset* ds, const QString& field, QWidget* parent)
    : QLineEdit(parent), m_binder(new FieldBinder(ds, this)), m_field(field)
{
    setObjectName(field);
    m_binder->bind(this, field);
    connect(m_binder, &FieldBinder::valueTyped, this, [this] {
        if (onValueTyped)
            runReported(onValueTyped);
    });
    connect(m_binder, &FieldBinder::fieldLeft, this, [this] {
        // fieldLeft also comes after Enter, with the focus still here; onExit waits until the
        // focus has really gone.
        if (onExit && !hasFocus())
            runReported(onExit);
    });
}

void DbEdit::setDisplayFormat(const QString& mask)
{
    // setOptions replaces the binding's options as a whole, so both settings are kept in
    // m_options: a new mask does not undo a read-only setting.
    m_options.displayFormat = mask;
    m_binder->setOptions(this, m_options);
}

void DbEdit::setFieldReadOnly(bool on)
{
    m_options.readOnly = on;
    m_binder->setOptions(this, m_options);
}

bool DbEdit::commit()
{
    // Text a program put into the box counts as typed when it is another value.
    if (!m_binder->isUnwritten(this) && !isReadOnly() && dataset()->isOpen()) {
        const db::Field* f = dataset()->findField(m_field);
        bool ok = true;
        const QVariant typed = parseFieldText(text(), f ? f->type() : db::FieldType::String, ok);
        const bool hasRow = dataset()->currentRow() >= 0 || dataset()->isEditing();
        // Without a record the stored value counts as empty, so an empty box is then no change.
        const QVariant stored = f && hasRow ? f->value() : QVariant();
        // The same means both empty or equal after parsing. A text that cannot be read counts as
        // different, so that the commit below refuses it with a message instead of passing over
        // it.
        const bool same =
            ok && ((typed.isNull() && (stored.isNull() || !stored.isValid())) || (!typed.isNull() && typed == stored));
        if (!same)
            m_binder->markTyped(this);
    }
    return m_binder->commit(this);
}

void DbEdit::showValue()
{
    // Text typed and not yet written is lost here, as with Escape.
    m_binder->revert(this);
}

DbDateEdit::DbDateEdit(Dataset* ds, const QString& field, QWidget* parent) : DbEdit(ds, field, parent)
{
    // Only the hint differs from DbEdit: the text is read as a date because of the field's type,
    // not because of this class.
    setPlaceholderText(QStringLiteral("zz.ll.aaaa"));
}

DbCheckBox::DbCheckBox(Dataset* ds, const QString& field, const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent), m_binder(new FieldBinder(ds, this))
{
    setObjectName(field);
    m_binder->bind(this, field);
    connect(m_binder, &FieldBinder::valueTyped, this, [this] {
        if (onValueTyped)
            runReported(onValueTyped);
    });
}

DbMemo::DbMemo(Dataset* ds, const QString& field, QWidget* parent)
    : QPlainTextEdit(parent), m_binder(new FieldBinder(ds, this))
{
    setObjectName(field);
    m_binder->bind(this, field);
}

bool DbMemo::commit()
{
    // The text is normally in the field already, written as it was typed. Something is left to do
    // only after the field refused it.
    return m_binder->commit(this);
}

DbComboBox::DbComboBox(Dataset* ds, const QString& field, const QStringList& items, bool editable, QWidget* parent)
    : QComboBox(parent), m_binder(new FieldBinder(ds, this))
{
    setObjectName(field);
    // Both the edit line and the items must be there before bind, which connects the line only if
    // it exists and looks the field's value up among the items.
    setEditable(editable);
    addItems(items);
    m_binder->bind(this, field);
}

DbLabel::DbLabel(Dataset* ds, const QString& field, QWidget* parent)
    : QLabel(parent), m_binder(new FieldBinder(ds, this))
{
    setObjectName(field);
    m_binder->bind(this, field);
}

DbLookupEdit::DbLookupEdit(Dataset* ds, const QString& field, QWidget* parent)
    : QWidget(parent), m_edit(new DbEdit(ds, field, this)), m_button(new QToolButton(this))
{
    // The inner DbEdit already bears the field's plain name, so the frame and the button take
    // suffixes to stay distinct from it.
    setObjectName(field + QStringLiteral("_lookup"));
    m_button->setText(QStringLiteral("..."));
    m_button->setObjectName(field + QStringLiteral("_button"));
    // The button takes no focus, so pressing it does not count as leaving the
    // panel being edited.
    m_button->setFocusPolicy(Qt::NoFocus);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    l->addWidget(m_edit, 1);
    l->addWidget(m_button);
}

// ================================================================ RecordNavigator

RecordNavigator::RecordNavigator(Dataset* ds, QWidget* parent) : QWidget(parent), m_ds(ds)
{
    // In the order of Button; the moving and editing buttons are shown only
    // where the header is a list (setVisibleButtons).
    static const char* const texts[] = {"+", "-", "\u2713", "\u2717", "\u21bb", "|<", "<", ">", ">|", "\u270e"};
    static const char* const hints[] = {"Adaugare",
                                        "Stergere",
                                        "Salvare",
                                        "Anulare",
                                        "Reimprospatare",
                                        "Prima inregistrare",
                                        "Inregistrarea anterioara",
                                        "Inregistrarea urmatoare",
                                        "Ultima inregistrare",
                                        "Modificare"};
    // The order on screen, which is not that of the enum: moving comes first, then editing. The
    // arrays above are indexed by Button and must follow the enum instead.
    static const Button order[] = {First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh};
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    for (int i = 0; i < kButtons; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(texts[i]));
        b->setToolTip(QString::fromLatin1(hints[i]));
        // The object name is fixed here from the default hint; setHint later changes the tool tip
        // alone.
        b->setObjectName(QString::fromLatin1(hints[i]));
        connect(b, &QToolButton::clicked, this, [this, i] { trigger(Button(i)); });
        m_buttons[i] = b;
        // Buttons after Refresh in the enum, the moving ones and Edit, start hidden.
        b->setVisible(i <= Refresh);
    }
    for (Button b : order)
        l->addWidget(m_buttons[b]);
    l->addStretch();
    // Without a dataset nothing is connected, updateState disables each button and trigger does
    // nothing.
    if (ds) {
        auto update = [this] { updateState(); };
        connect(ds, &Dataset::reset, this, update);
        connect(ds, &Dataset::currentChanged, this, update);
        connect(ds, &Dataset::stateChanged, this, update);
        connect(ds, &Dataset::opened, this, update);
        connect(ds, &Dataset::closedSignal, this, update);
    }
    updateState();
}

QToolButton* RecordNavigator::button(Button b) const
{
    return m_buttons[int(b)];
}

void RecordNavigator::setVisibleButtons(std::initializer_list<Button> buttons)
{
    // The list replaces the former choice as a whole; an empty one hides all the buttons. Their
    // order in the layout does not change.
    for (QToolButton* b : m_buttons)
        b->setVisible(false);
    for (Button b : buttons)
        m_buttons[int(b)]->setVisible(true);
}

void RecordNavigator::setHint(Button b, const QString& hint)
{
    m_buttons[int(b)]->setToolTip(hint);
}

void RecordNavigator::updateState()
{
    const bool open = m_ds && m_ds->isOpen();
    const bool editing = open && m_ds->isEditing();
    const bool hasRow = open && m_ds->currentRow() >= 0;
    m_buttons[Insert]->setEnabled(open && !editing && !m_ds->isReadOnly());
    m_buttons[Delete]->setEnabled(hasRow && !editing && !m_ds->isReadOnly());
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    m_buttons[Refresh]->setEnabled(open && !editing);
    // With the dataset closed, row -1 and count 0 fail the tests below. With three records, row 0
    // allows only Next and Last, row 1 all four moves, and row 2, as 2 < 2 is false, only First
    // and Prior.
    const int row = open ? m_ds->currentRow() : -1;
    const int count = open ? m_ds->recordCount() : 0;
    m_buttons[First]->setEnabled(!editing && row > 0);
    m_buttons[Prior]->setEnabled(!editing && row > 0);
    m_buttons[Next]->setEnabled(!editing && row >= 0 && row < count - 1);
    m_buttons[Last]->setEnabled(!editing && row >= 0 && row < count - 1);
    m_buttons[Edit]->setEnabled(hasRow && !editing && !m_ds->isReadOnly());
}

void RecordNavigator::trigger(Button b)
{
    if (!m_ds)
        return;
    runReported([&] {
        // Text still typed in a cell of the window belongs to a record the
        // move, the save or the new record leaves: it is written first, so
        // the guards see it and nothing typed lands in another record.
        if (b != Cancel && b != Delete)
            if (auto* form = qobject_cast<Form*>(window()))
                form->commitTyping();
        // A guard that answers false stops the action. The return leaves only the lambda, so
        // updateState below still runs.
        if (beforeAction && !beforeAction(b))
            return;
        // A value still being typed in a box of the record is part of it.
        if (b == Post)
            if (auto* box = qobject_cast<DbEdit*>(QApplication::focusWidget()); box && box->dataset() == m_ds)
                if (!box->commit())
                    return;
        switch (b) {
        case Insert:
            m_ds->insert();
            break;
        case Delete:
            // The screen's confirmDelete takes the place of the standard question. Cancel, by
            // contrast, asks nothing unless confirmCancel is set.
            if (confirmDelete ? confirmDelete() : dialogs().question(QStringLiteral("Stergeti inregistrarea?")))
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
        case First:
            m_ds->first();
            break;
        case Prior:
            m_ds->prior();
            break;
        case Next:
            m_ds->next();
            break;
        case Last:
            m_ds->last();
            break;
        case Edit:
            m_ds->edit();
            break;
        case kButtons:
            break;
        }
    });
    updateState();
}

} // namespace yrk::ui
