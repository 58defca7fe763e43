#pragma once
// Edit boxes bound to the fields of a dataset's current record, the way the
// article form and its companions edit one row: the boxes show the current
// record, typing into a box puts the dataset into edit mode, leaving the box
// writes the typed value into the field and then reports which field was
// left (the article form recalculates its prices there).

#include "platform/db/dataset.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace yrk::nomenclatures::articol {

class LegaturaCampuri : public QObject {
    Q_OBJECT
public:
    // `ds` is not owned and must outlive the binding.
    explicit LegaturaCampuri(db::Dataset* ds, QObject* parent = nullptr);

    void leaga(QLineEdit* edit, const QString& field);
    void leaga(QCheckBox* box, const QString& field);
    // An editable drop-down (a fixed list of values, or free text).
    void leaga(QComboBox* combo, const QString& field);

    // The box bound to `field`, nullptr when none.
    QWidget* widget(const QString& field) const;
    QString campul(const QWidget* w) const; // empty when not bound

    // Leaving a box: writes what was typed into the field (an empty box makes
    // the field empty), then emits campParasit. A value the field refuses is
    // shown to the user and stays typed in the box; campParasit is not
    // emitted then. Focus loss calls it; tests may call it directly.
    void parasesteCamp(QWidget* w);
    // Writes what is typed in any box not written yet (before a post).
    bool scrieTot();
    // Shows the current record again in every box.
    void reciteste();

signals:
    // After the user left the box of `field` (whatever the dataset's state).
    void campParasit(const QString& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Legatura {
        QString field;
        QPointer<QWidget> widget;
    };
    void arata(const Legatura& l);
    QString textDe(const db::Field& f) const;
    void incepeEditarea(QWidget* w);
    bool scrie(QWidget* w);
    void actualizeazaAccesul();

    db::Dataset* m_ds; // not owned
    std::vector<Legatura> m_legaturi;
    QHash<const QWidget*, QString> m_campuri;
    QSet<const QWidget*> m_nescrise; // typed into, not written to the field yet
    bool m_arat = false;             // the boxes are being filled from the record
};

} // namespace yrk::nomenclatures::articol
