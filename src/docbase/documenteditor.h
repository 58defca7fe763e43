#pragma once
// What a search list needs from the editor it opens: the key of the document
// to show and the two ways of showing it again.

#include <QDate>
#include <QString>

namespace yrk::invoices {

class DocumentEditor {
public:
    virtual ~DocumentEditor() = default;
    // The public fields vDataDoc, vTipDoc, vNrDoc: the document the editor
    // opens on its next showing.
    virtual void setDocumentKey(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc) = 0;
    // The editor is already showing: close its positions and header and open
    // them again on the key.
    virtual void reopenDocument() = 0;
    // Everything the editor does when it becomes visible.
    virtual void runShowSequence() = 0;
};

} // namespace yrk::invoices
