#pragma once
// What the invoice tests share: a company database of the test's own with
// the program started on it, the screens registered, the dialog, shell and
// clock doubles installed, and choosers that answer from a script.

#include "nomenclatures/chooser.h"
#include "platform/ui/form.h"
#include "support/testdatabase.h"
#include "support/ui_doubles.h"

#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace yrk::docbase {
class DocumentEditorForm;
}

namespace yrk::test {

// A chooser that closes as soon as it is shown: with OK on the next scripted
// row, or with Cancel when the script says so. Every showing records its
// class and the context it was handed; a showing nobody scripted cancels and
// is recorded as unscripted, so a test sees a chooser it did not expect.
class ScriptedChooser : public ui::Form, public nomenclatures::Chooser {
    Q_OBJECT
public:
    explicit ScriptedChooser(QString className) : m_className(std::move(className)) {}
    QString formName() const override { return m_className; }
    void setChooserContext(const QVariantMap& context) override;
    QVariantMap chosenRow() const override { return m_row; }

    // Registers the class name (replacing a real screen) and returns nothing;
    // answers are queued with answer().
    static void install(const QString& className);
    // The next showing of `className` returns `row` (nullopt: Cancel).
    static void answer(const QString& className, std::optional<QVariantMap> row);
    // The currency chooser and the rate chooser installed; the next currency
    // chosen is `moneda`, its rate `rate`'s curs_bnr (a null rate: none that
    // day; the text "cancel": the rate chooser cancelled; invalid: no answer).
    static void answerCurrency(const QString& moneda, const QVariant& rate);
    // "TfrmMoneda {}" per showing, in order; a context shows as its keys=values.
    static QStringList shown();
    static void reset();

protected:
    void formShow() override;

private:
    QString m_className;
    QVariantMap m_context;
    QVariantMap m_row;
};

class InvoiceFixture {
public:
    InvoiceFixture();
    ~InvoiceFixture();

    // Starts the program on a fresh database as `emitent`, with no caption
    // language (captions as written), the clock at 15.03.2024 10:30.
    void start(const QString& emitent = QStringLiteral("YRK"));
    // Frees the screens and the application core.
    void stop();

    TestDatabase& db() { return *m_db; }
    InstallDoubles& ui() { return *m_ui; }
    DialogsDouble& dialogs() { return m_ui->dialogs(); }

    // Gives the database, for each kind of document whose editor the demo
    // leaves without a document with lines in the period the editors and
    // their lists show under the clock (today less the issuer's days; the
    // year before, for the authors' contracts), one dated in that period:
    // the program's own copy of the demo's latest document of that kind with
    // lines (o_fact_copiere_doc_rosu_negru, at the rates of its day), with
    // the transport places of a transport order. Numbered "LN-<kind>";
    // returns "tip_doc nr_doc" of each, in order.
    QStringList addDocumentsWithLines();
    // Opens the document editor `className` as the clerk does from the
    // menu and brings it to a document with lines: shown; when it shows no
    // document, searched by its own "Cauta" or its list's (the list's period
    // as it opens); then moved, in its own list or its search list, to the
    // first document whose lines it shows. nullptr when it is no document
    // editor or shows no document with lines; the editor is then left shown.
    docbase::DocumentEditorForm* openEditorOnLines(const QString& className);

    void exec(const QString& sql);
    // The rows of a query, each row's values joined by '|' (null as "<null>").
    QStringList rows(const QString& sql);
    QString value(const QString& sql); // first column of the first row

private:
    std::unique_ptr<InstallDoubles> m_ui;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_started = false;
};

// Every screen of the program registered once (real screens; tests replace
// the choosers they script).
void registerAllForms();

} // namespace yrk::test
