#pragma once
// A memo box bound to one text field of a dataset's current record: it shows
// the current record's text, and typing into it puts the dataset into edit
// mode and writes the text into the field.

#include <QObject>
#include <QString>

class QPlainTextEdit;

namespace yrk::db {
class Dataset;
}

namespace yrk::nomenclatures {

class LegaturaMemo : public QObject {
    Q_OBJECT
public:
    // Neither `ds` nor `memo` is owned; the binding is a child of `memo`.
    LegaturaMemo(db::Dataset* ds, const QString& field, QPlainTextEdit* memo);

    // Shows the current record's text again.
    void reciteste();

private:
    void scrie();

    db::Dataset* m_ds;
    QString m_field;
    QPlainTextEdit* m_memo;
    bool m_arat = false; // the box is being filled from the record
};

} // namespace yrk::nomenclatures
