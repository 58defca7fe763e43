#pragma once
// What the document editors tell every window of the program: a document's
// header was saved. A search list shows the document at once, without
// another search.

#include <QDate>
#include <QObject>
#include <QString>

namespace yrk::docbase {

class DocumentEvents : public QObject {
    Q_OBJECT
public:
    static DocumentEvents& instance();

signals:
    // The editor of class `editorClass` saved the header of the document.
    void saved(const QString& editorClass, const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc);
};

} // namespace yrk::docbase
