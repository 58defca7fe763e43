#pragma once
// What the document editors tell every window of the program: a document's
// header was saved. A search list shows the document at once, without
// another search.

#include "platform/db/params.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <utility>
#include <vector>

namespace yrk::docbase {

class DocumentEvents : public QObject {
    Q_OBJECT
public:
    static DocumentEvents& instance();

signals:
    // The editor of class `editorClass` saved the header of the document.
    void saved(const QString& editorClass, const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc);
    // The editor is about to commit a write of the document: a window that
    // will read it once it hears of the save adds what it will read to
    // `reads`, which go in the write's own trip (a list's row of it).
    void aboutToBeSaved(const QString& editorClass, const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc,
                        std::vector<std::pair<QString, yrk::db::Params>>* reads);
};

} // namespace yrk::docbase
