#pragma once
// The data-aware controls of every screen: boxes bound to a field of a
// dataset's current record. A box shows the current value and follows the
// dataset (opened, scrolled, edited, posted, closed) and the field (read-only,
// required, size). Typing puts the dataset in edit state; leaving the box (or
// Enter) stores the typed value in the field. A value the field refuses is
// reported, naming the field by the box's label, and stays typed in the box,
// selected, the keyboard brought back to it, so nothing typed is lost (a date
// that is no day as well); Escape drops it.
//
// `FieldBinder` binds ordinary widgets (a form builds its own line edits, check
// boxes, drop-downs, memos and labels and hands them over); the Db* widgets are
// the same binding packaged as one control each, for the document editors'
// header panels.

#include "errorreport.h"
#include "platform/db/dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <vector>

namespace yrk::ui {

// The text a box shows for a value of a field of `type`: dates as
// dd.mm.yyyy, numbers by `mask` ("#,##0.00") when given, else in full.
QString fieldText(const QVariant& v, db::FieldType type, const QString& mask = {});
// The value typed as `text` for a field of `type`: dates as dd.mm.yyyy (and a
// few other spellings), numbers with a comma or a point as the decimal
// separator; an empty text is null. `ok` is false for text that is no such
// value.
QVariant parseFieldText(const QString& text, db::FieldType type, bool& ok);

class FieldBinder : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString displayFormat; // mask of a number while the box is not being edited
        bool readOnly = false; // shown, never edited, whatever the field allows
    };

    // `ds` is not owned and must outlive the binding.
    explicit FieldBinder(db::Dataset* ds, QObject* parent = nullptr);

    db::Dataset* dataset() const { return m_ds; }

    void bind(QLineEdit* edit, const QString& field, const Options& options);
    void bind(QLineEdit* edit, const QString& field) { bind(edit, field, Options{}); }
    void bind(QCheckBox* box, const QString& field);
    // An editable drop-down (a pick list of values, or free text).
    void bind(QComboBox* combo, const QString& field);
    void bind(QPlainTextEdit* memo, const QString& field);
    // A read-only label.
    void bind(QLabel* label, const QString& field);

    void setOptions(QWidget* w, const Options& options);

    // The box bound to `field` (any case), nullptr when none.
    QWidget* widget(const QString& field) const;
    // The field a box is bound to, empty when none.
    QString fieldOf(const QWidget* w) const;

    // Leaving a box: writes what was typed into the field (an empty box makes
    // the field empty), then emits fieldLeft. A value the field refuses is
    // shown to the user and stays typed in the box; fieldLeft is not emitted
    // then. Focus loss calls it; tests may call it directly.
    void leave(QWidget* w);
    // Writes what is typed in `w` now, without the leaving; false when the
    // field refused it (the user was told).
    bool commit(QWidget* w);
    // Writes what is typed in any box not written yet (before a post).
    bool writeAll();
    // Whether any box holds typing not yet written to its field.
    bool hasUnwritten() const { return !m_unwritten.isEmpty(); }
    // Shows the current record again in every box not being typed into.
    void reread();
    // Forgets what was typed into `w` and shows the stored value.
    void revert(QWidget* w);
    // Counts the box's content as typed (a program set it): the dataset goes
    // into edit state and the next commit writes it.
    void markTyped(QWidget* w) { startEditing(w); }
    bool isUnwritten(const QWidget* w) const { return m_unwritten.contains(w); }

signals:
    // After the user left the box of `field` (whatever the dataset's state).
    void fieldLeft(const QString& field);
    // After a value typed into the box of `field` was stored.
    void valueTyped(const QString& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QString field;
        QPointer<QWidget> widget;
        Options options;
    };
    Binding* find(const QWidget* w);
    void add(QWidget* w, const QString& field, const Options& options);
    void show(const Binding& b);
    void startEditing(QWidget* w);
    bool write(QWidget* w);
    void updateAccess();
    const db::Field* currentField(const QString& field) const;

    db::Dataset* m_ds; // not owned
    std::vector<Binding> m_bindings;
    QSet<const QWidget*> m_unwritten; // typed into, not written to the field yet
    bool m_showing = false;           // the boxes are being filled from the record
};

// ------------------------------------------------------------------ controls

// A line edit over one field. Leaving it or pressing Enter stores the text.
class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    DbEdit(db::Dataset* ds, const QString& field, QWidget* parent = nullptr);

    const QString& fieldName() const { return m_field; }
    db::Dataset* dataset() const { return m_binder->dataset(); }
    FieldBinder* binder() const { return m_binder; }
    // Mask of the shown value while the box is not being edited ("#,##0.00").
    void setDisplayFormat(const QString& mask);
    // A read-only box shows the value and never edits.
    void setFieldReadOnly(bool on);

    // Stores the box's text in the field now (what leaving the box does).
    // Returns false when the field refused it (the user was told).
    bool commit();
    // Shows the field's stored value, dropping what was typed.
    void showValue();

    // Runs after the box lost the focus and its value was stored.
    std::function<void()> onExit;
    // Runs after a value typed here was stored in the field.
    std::function<void()> onValueTyped;

private:
    FieldBinder* m_binder;
    QString m_field;
    FieldBinder::Options m_options;
};

// A date box: a line edit that takes dd.mm.yyyy.
class DbDateEdit : public DbEdit {
    Q_OBJECT
public:
    DbDateEdit(db::Dataset* ds, const QString& field, QWidget* parent = nullptr);
};

// A check box over a Boolean field; a click is stored at once.
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(db::Dataset* ds, const QString& field, const QString& caption, QWidget* parent = nullptr);
    std::function<void()> onValueTyped;

private:
    FieldBinder* m_binder;
};

// A memo over a text field.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DbMemo(db::Dataset* ds, const QString& field, QWidget* parent = nullptr);
    bool commit();

private:
    FieldBinder* m_binder;
};

// A drop-down with a pick list; `editable` also takes typed text.
class DbComboBox : public QComboBox {
    Q_OBJECT
public:
    DbComboBox(db::Dataset* ds, const QString& field, const QStringList& items, bool editable = false,
               QWidget* parent = nullptr);

private:
    FieldBinder* m_binder;
};

// A read-only label showing a field.
class DbLabel : public QLabel {
    Q_OBJECT
public:
    DbLabel(db::Dataset* ds, const QString& field, QWidget* parent = nullptr);

private:
    FieldBinder* m_binder;
};

// A field box with the "..." button of its lookup beside it.
class DbLookupEdit : public QWidget {
    Q_OBJECT
public:
    DbLookupEdit(db::Dataset* ds, const QString& field, QWidget* parent = nullptr);
    DbEdit* edit() const { return m_edit; }
    QToolButton* button() const { return m_button; }

private:
    DbEdit* m_edit;
    QToolButton* m_button;
};

// The buttons that insert, delete, post, cancel and refresh the current
// record of a dataset that has no grid (a header). What an action throws is
// reported, never let into Qt.
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { Insert, Delete, Post, Cancel, Refresh, First, Prior, Next, Last, Edit, kButtons };
    RecordNavigator(db::Dataset* ds, QWidget* parent = nullptr);
    QToolButton* button(Button b) const;
    void updateState();
    // The buttons a screen shows (all by default) and their hints.
    void setVisibleButtons(std::initializer_list<Button> buttons);
    void setHint(Button b, const QString& hint);

    // Asked before the delete; false keeps the record. The default asks
    // "Stergeti inregistrarea?".
    std::function<bool()> confirmDelete;
    // Asked before the cancel; false keeps the edit.
    std::function<bool()> confirmCancel;
    // Asked before any button acts; false stops it (the editor's guards).
    std::function<bool(Button)> beforeAction;

private:
    void trigger(Button b);

    QPointer<db::Dataset> m_ds;
    QToolButton* m_buttons[kButtons] = {};
};

} // namespace yrk::ui
