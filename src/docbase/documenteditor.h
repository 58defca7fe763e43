#pragma once
// What a search list needs from the editor it opens: the key of the document
// to show and the two ways of showing it again.

#include <QDate>
#include <QString>

namespace yrk::docbase {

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
    // Asked before the document under the editor changes (the list moved,
    // "Editeaza" again): false when an unposted header or position would be
    // lost; the user has been told and the editor stays on its document.
    virtual bool mayLeaveDocument() { return true; }
};

} // namespace yrk::docbase
