#pragma once
// Edit boxes bound to a field of a dataset's current record, for the header
// panels of the document editors: they show the current value, and a value
// the user types puts the dataset in edit state and is stored in the field.
// A value the field refuses is reported and the box shows the stored value
// again.

#include "platform/db/dataset.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QHBoxLayout;

namespace yrk::invoices {

// A line edit over one field. Dates are typed as dd.mm.yyyy, numbers with a
// point or a comma as decimal separator; an empty box is an empty field.
class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    DbEdit(db::Dataset* ds, const QString& field, QWidget* parent = nullptr);

    const QString& fieldName() const { return m_field; }
    db::Dataset* dataset() const { return m_ds; }
    // Mask of the shown value when the box does not have the focus
    // ("#,##0.00" for values); empty: the plain value.
    void setDisplayFormat(const QString& mask) { m_format = mask; showValue(); }
    // A read-only box shows the value and never edits.
    void setFieldReadOnly(bool on);

    // Stores the box's text in the field now (what leaving the box does).
    // Returns false when the field refused it (the user was told).
    bool commit();
    // Shows the field's stored value.
    void showValue();

    // Runs after the box lost the focus and its value was stored.
    std::function<void()> onExit;
    // Runs after a value typed here was stored in the field.
    std::function<void()> onValueTyped;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString textOf(const QVariant& v, bool forEditing) const;
    QVariant parse(const QString& text, bool& ok) const;

    QPointer<db::Dataset> m_ds;
    QString m_field;
    QString m_format;
    bool m_readOnly = false;
    bool m_showing = false;
};

// A check box over a Boolean field.
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(db::Dataset* ds, const QString& field, const QString& caption, QWidget* parent = nullptr);
    void showValue();
    std::function<void()> onValueTyped;

private:
    QPointer<db::Dataset> m_ds;
    QString m_field;
    bool m_showing = false;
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
    enum Button { Insert, Delete, Post, Cancel, Refresh };
    RecordNavigator(db::Dataset* ds, QWidget* parent = nullptr);
    QToolButton* button(Button b) const;
    void updateState();

    // Asked before the delete; false keeps the record. The default asks
    // "Stergeti inregistrarea?".
    std::function<bool()> confirmDelete;
    // Asked before the cancel; false keeps the edit.
    std::function<bool()> confirmCancel;

private:
    void trigger(Button b);

    QPointer<db::Dataset> m_ds;
    QToolButton* m_buttons[5] = {};
};

} // namespace yrk::invoices
