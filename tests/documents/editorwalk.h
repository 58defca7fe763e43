#pragma once
// A clerk's keys over the document editors of the program's registry: the
// steps both walks (header and lines) take, each finding what is amiss and
// going on, so that one walk reports every fault it meets.

#include "invoices/invoicefixture.h"

#include <QObject>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

namespace yrk::docbase {
class DocumentEditorForm;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::test {

// The messages of `all` a clerk must not read: the server's or a program's
// inside words.
QStringList serverWords(const QStringList& all);

// The editor of the registry named so, nullptr for another form.
docbase::DocumentEditorForm* editorOf(const QString& className);
// The document editors of the registry (their header has a navigator).
QStringList registryEditors();

// The document the editor stands on, as a condition on its tables (the
// test's own documents: keys the fixture wrote).
QString keyOf(docbase::DocumentEditorForm* ed);

// The header's fields an editor shows in boxes (bound to its header
// dataset), labels aside.
QStringList typedHeaderFields(docbase::DocumentEditorForm* ed);

// A window that waits for the clerk while the walk goes on (a form a showing
// opens modally, a menu) is closed as the clerk would close it.
class ModalCloser : public QObject {
public:
    ModalCloser();

private:
    QTimer m_timer;
};

// A test program of a row an editor of the registry: the forms registered,
// the editors read from the registry once, the fixture stopped after each
// row. A walk's program adds its own rows' function and fills them with
// editorRows().
class RegistryEditorTest : public QObject {
    Q_OBJECT
protected:
    // The rows of a function's _data: "editor", one an editor.
    void editorRows();
    // The program started for a walk, as a clerk who sees every work point
    // and the documents of the last sixty days.
    void startWalk();

    InvoiceFixture m_fx;
    QStringList m_editors;

private slots:
    void initTestCase();
    void cleanup();
};

class EditorWalk {
public:
    explicit EditorWalk(InvoiceFixture& fx) : m_fx(fx) {}

    // What the walk found amiss so far.
    const QStringList& wrong() const { return m_wrong; }
    // Steps reached, for the report of the walk.
    QStringList reached;

    // Answers enough questions (No) and file choices (none) for a step that
    // may ask, so that a form's own question never stops the walk.
    void answerAnything();
    // The messages shown since the last clear name no server words.
    void checkMessages(const QString& where);
    // Shows the editor as the clerk opens it (its search where it shows
    // nothing before one).
    void showEditor(docbase::DocumentEditorForm* ed);
    // The registry's editor of that class, shown as above with its questions
    // answered; null when there is none.
    docbase::DocumentEditorForm* openEditor(const QString& className);
    // The documents and their lines as stored (a digest).
    QString storedDocuments();

    // The header's "+": a new header with the keyboard in its first box;
    // false when the editor took no new header.
    bool newHeader(docbase::DocumentEditorForm* ed);
    // Into every box of the new header what its field cannot hold, then
    // the header given up; nothing stored.
    void refuseInHeader(docbase::DocumentEditorForm* ed);
    // A right value into every box of the new header.
    void acceptInHeader(docbase::DocumentEditorForm* ed);
    // The new header completed where the boxes left it empty (date,
    // number FW-1, partner, currency) and saved: false when not saved.
    bool saveNewDocument(docbase::DocumentEditorForm* ed);
    // The saved new document deleted by the header's navigator.
    void deleteNewDocument(docbase::DocumentEditorForm* ed);
    // ↻ and the editor closed.
    void refreshAndClose(docbase::DocumentEditorForm* ed);

    // "+" in every grid that takes new lines, what each column cannot hold
    // typed into each cell, the line given up; nothing stored.
    void refuseInNewLines(docbase::DocumentEditorForm* ed);
    // The first line of every grid of the document shown, its cells typed
    // again as they stand, the line saved; false when it shows no lines.
    bool retypeShownLines(docbase::DocumentEditorForm* ed);
    // The first line of the document shown, its quantity (else its price)
    // one more, typed key by key, the line and the document saved: the
    // totals the editor showed of its lines and the document's stored value
    // (where the clerk does not type it) are those its lines in the database
    // now make; false when it shows no line to change.
    bool changeShownLine(docbase::DocumentEditorForm* ed);

    // On the document shown, "+" in its lines, the new line's first cell
    // typed as the line below it holds it, then a click on that line's
    // quantity (else price) cell: when leaving the new line saved it, the
    // line and the column clicked are the current ones once the lines are
    // read again; false when it shows no line to click.
    bool clickAnotherLine(docbase::DocumentEditorForm* ed);

    // A document's goods value, VAT and total.
    struct Totals {
        double goods = 0;
        double vat = 0;
        double total = 0;
    };
    // What of a document's print-outs differs from the totals its lines make;
    // `ownValue`: the header's value is the clerk's (an invoice's from its
    // paper, a contract's agreed one), printed as typed.
    using PrintCheck = std::function<QStringList(docbase::DocumentEditorForm* ed, const Totals& lines, bool ownValue)>;
    // Lines chosen to round (0,1 + 0,7; 2,675; 0,125 twice; 24 x 1,55 +
    // 1 x 2,675 at the reduced rate) put on the document shown, the first of
    // them typed by the keys and saved: after each save the totals the
    // editor shows, the document's stored value and its print-outs are
    // those its lines make, each line's value and VAT at cents, then added
    // up; false when it shows no line to change.
    bool roundingLines(docbase::DocumentEditorForm* ed, const PrintCheck& printed = {});

    // What the editor shows of its document is what the database holds:
    // its header's stored columns, and all it shows as the same document
    // read again shows it and after its ↻.
    void compareWithTheDatabase(docbase::DocumentEditorForm* ed, const QString& after);

private:
    void refuseInBox(docbase::DocumentEditorForm* ed, QWidget* box);
    void acceptInBox(docbase::DocumentEditorForm* ed, QWidget* box);
    // `text` typed over the box's whole text key by key (none: Delete) and
    // the box left with Tab, nothing said before counting; returns the
    // widget the keys went to.
    QWidget* typeInBox(docbase::DocumentEditorForm* ed, QWidget* box, const QString& text);
    int refuseInNewLine(docbase::DocumentEditorForm* ed, grid::DataGrid* g);
    // `typed` typed into the current line's `field` cell, the cell left and
    // the line and the header saved; what went amiss is noted, and the edits
    // of a save refused given up.
    enum class LineTyped { NoCell, NotSaved, Saved };
    LineTyped typeIntoLine(docbase::DocumentEditorForm* ed, const QString& field, const QString& typed,
                           const QString& where);
    int retypeFirstLine(docbase::DocumentEditorForm* ed, grid::DataGrid* g);

    InvoiceFixture& m_fx;
    QStringList m_wrong;
};

} // namespace yrk::test
