#pragma once
// The shape every document editor shares: a header dataset and its positions
// (master-detail on the document key), the header panel with its navigator,
// the positions grid with its own, the action buttons and the popup "Menu"
// listed as captions -> action ids, the unposted-edit guards, the role
// columns, the saved layouts, the print-template combo, the caption
// translation and the hand-over from the search list.
//
// An editor is an `EditorSpec` plus a subclass holding only what the document
// does differently: its header boxes, its save rules, totals and lookups.

#include "currencypick.h"
#include "documentaction.h"
#include "documenteditor.h"
#include "lookuptable.h"
#include "platform/db/dataset.h"
#include "platform/grid/columnspec.h"
#include "platform/ui/form.h"
#include "resttopay.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QToolButton;

namespace yrk::grid {
class DataGrid;
}
namespace yrk::ui {
class DbEdit;
class RecordNavigator;
} // namespace yrk::ui

namespace yrk::docbase {

// One button or popup entry: its caption and the id of the action it runs.
// An entry with `children` opens a popup of them (a button) or is a submenu
// (in a popup). An entry is enabled exactly when its action is in the program
// (a local action of the editor, or one in the action registry); a popup
// entry is enabled when any of its children is.
struct ActionEntry {
    QString caption;
    QString id = {}; // empty: the caption trimmed
    std::vector<ActionEntry> children = {};
    // A popup's check: the action run before the popup opens; what it throws
    // is said and the popup stays shut.
    QString popupCheck = {};

    QString actionId() const { return id.isEmpty() ? caption.trimmed() : id; }
};

// Entries each running the action of its caption trimmed.
std::vector<ActionEntry> entries(std::initializer_list<const char*> captions);
// Entries by caption and action id (null: the caption's own action).
std::vector<ActionEntry> entries(std::initializer_list<std::pair<const char*, const char*>> captionsAndIds);

struct EditorSpec {
    QString className; // "TfrmFurnizorFactFI"
    QString caption;   // window caption
    QString tipDoc;    // "FactFI": the document type of a new header
    // One document by :data_doc, :tip_doc, :nr_doc.
    QString headerSql =
        QStringLiteral("select * from doc where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc");
    QString positionsSql;
    QString positionsTable = QStringLiteral("doc_poz"); // role columns and writes
    std::vector<grid::ColumnSpec> positionColumns;
    // The chooser behind the "..." of a position column, by field: the button
    // is off while that chooser is not in the program.
    std::map<QString, QString> positionChoosers;
    QString gridLayoutName;  // saved layouts of the positions grid
    QString searchListClass; // "Cautare"
    QString templateKind;    // print templates of the combo ("FactFI"); empty: no combo
    QString templateGroupCaption = QStringLiteral("Print Factura"); // the box around the combo
    std::vector<ActionEntry> templateButtons = {{QStringLiteral("Print")}};
    bool templatesInLeiOnly = false; // the combo offers the Lei templates whatever the currency
    QString helpPage;                // "help_yrk/frmFurnizorFactFI.htm"
    QString helpImportPage;
    std::vector<ActionEntry> buttons;         // the bar above the header
    std::vector<ActionEntry> menu;            // the popup "Menu"
    std::vector<ActionEntry> positionButtons; // the bar above the positions
    // The texts of the focus guards (the older editors word them otherwise);
    // empty: the keyboard leaves the header (the lines) unsaved freely.
    QString headerGuardText = QStringLiteral("Apasati Commit sau RollBack..");
    QString gridGuardText = QStringLiteral("Tastati Commit sau RollBack");
    // The text of the guard before an action (empty: the shared guard's).
    QString actionGuardText;
    // The text of the guard of the editor's own buttons ("Menu",
    // "Provenienta", "Cautare") and of leaving the document (closing the
    // editor, the list moving on); empty: the action guard's.
    QString ownGuardText;
    // The header's "Moneda": the currency chooser, then its rate at the
    // document's date, and what a missing rate leaves.
    CurrencyPick currency;
    // The chooser behind a header lookup box that is no plain lookup of the
    // editor's table, by field.
    std::map<QString, QString> headerChoosers = {{QStringLiteral("partener"), QStringLiteral("TfrmPartener")},
                                                 {QStringLiteral("moneda"), QStringLiteral("TfrmMoneda")}};
    // The header is the list of the documents from a date on (":pDataS"):
    // every showing reads it from today less the issuer's days of documents
    // shown, or from the date of a document handed over when that is older,
    // and stands on that document.
    bool listFromDate = false;
    // What stands between the row and the number of rows in the record
    // counter of an editor whose header is a list ("Inreg.3 din 12").
    QString counterJoin = QStringLiteral(" din ");
};

class DocumentEditorForm : public ui::Form, public DocumentEditor {
    Q_OBJECT
public:
    explicit DocumentEditorForm(EditorSpec spec, QWidget* parent = nullptr);
    ~DocumentEditorForm() override;

    const EditorSpec& spec() const { return m_spec; }
    QString formName() const override;

    // ------------------------------------------------------------ public fields
    QDate vDataDoc;
    QString vTipDoc;
    QString vNrDoc;

    // DocumentEditor
    void setDocumentKey(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc) override;
    // One opening action (OpeningAction, the header's list read ahead with
    // what reads the document when showingListParams() names it) around
    // openDocument(): every way an editor reads its document again, the
    // hand-over of a search list, its own search, its list's magnifier,
    // waits for the server as few times as one showing.
    void reopenDocument() final;
    void runShowSequence() override;
    bool mayLeaveDocument() override;

    // ------------------------------------------------------------ datasets (owned)
    db::Dataset* dsDoc = nullptr;    // the header of one key
    db::Dataset* dsDocPoz = nullptr; // its positions

    // ------------------------------------------------------------ controls
    QWidget* pnlAntet = nullptr; // the header panel
    grid::DataGrid* gridPoz = nullptr;
    ui::RecordNavigator* navAntet = nullptr;
    QComboBox* cmbTipizat = nullptr; // the print templates
    QMenu* popupMenu = nullptr;      // "Menu"
    QPushButton* btnGridStyle = nullptr;
    QLabel* lblInregistrare = nullptr; // "Inreg.3 din 12", editors whose header is a list

    // The header box of a field, its "..." button, an action button or popup
    // entry by caption.
    ui::DbEdit* edit(const QString& field) const;
    QToolButton* lookupButton(const QString& field) const;
    QPushButton* actionButton(const QString& caption) const;
    QAction* menuAction(const QString& caption) const;

    // The context the actions of this editor run on.
    DocumentContext context();
    // Runs an entry's action with its guard; reports what it throws.
    void runEntry(const QString& id);
    // The clerk entered the article of the line in edit (typed, by its code
    // or chosen): its accounts are checked when it is saved.
    void noteArticleEntered() { m_articleEntered = true; }
    // Whether an action id is in the program for this editor.
    bool hasAction(const QString& id) const;
    // Enables every button and entry whose action is in the program.
    void updateActionStates();

    // The unposted-edit guard on the positions, then the header, text still
    // typed in a box or a cell counting as an edit; throws db::Abort after
    // "Tastati Commit sau RollBack..".
    void guardEdits();
    // The guard of the editor's own buttons and of leaving the document.
    void guardOwnButtons();
    // What is typed and not yet in its record (a header box being typed in,
    // an open cell of any grid of the window) goes into the record, so that
    // the guards see it; throws what the record refuses.
    void commitTyping() override;
    // The header's record is left as the document is (mayLeaveDocument).
    bool mayLeaveRecord(const db::Dataset& records) override;

    // The header's statement takes the key of its current record, so that a
    // save reads the header again by the key it was saved under.
    void bindHeaderToRecordKey();
    // A saved header is the one the header's statement reads again (its
    // key parameters take the saved key).
    void keepSavedHeaderOnRefresh();
    // The editor shows the current record's document the next time it is
    // shown.
    void rememberRecordKey();

    // An editor whose header lists the documents from a date on: reads the
    // list from `from` and stands on the document handed over, when listed.
    void readListFrom(const QDate& from);
    QDate listFrom() const { return m_listFrom; }

    // A read-only dataset of the editor on the company's connection (owned),
    // for its sums and lookups; one that follows the document reads the rows
    // of the header's current document (:data_doc, :tip_doc, :nr_doc).
    db::Dataset* readOnlyDataset(const char* name, const QString& sql, bool followsDocument = false);

    // A new header's own values: the time it is made, the editor's document
    // type, the issuer as issuer and operator, his work point; the date box
    // takes the focus once the window shows.
    void startNewHeader();
    // Once the events of the "+" are done, the keyboard goes to the new
    // header's date box, or its first box, unless the editor put it in
    // a box of its header itself.
    void focusNewHeader();
    // The first box of the header the clerk types into, in the order Tab
    // walks; nullptr when none.
    QWidget* firstHeaderBox() const;

    // One more than the highest line number of the document: a line added
    // after a delete never takes the number of one still there.
    int nextScv() const;
    // "Duplicare Pozitie": a copy of the current position, left in insert
    // with the next free line number (not the count of lines); nothing
    // without a current position.
    void DuplicarePozitie();

    // What the clerk typed of the due date on the header being entered: from
    // then on the document's date no longer puts the due date at itself. A
    // typed due date stays (the days follow the dates); typed days stay (the
    // due date follows the issue date by them).
    enum class DueTyped { None, Date, Days };
    DueTyped dueTyped() const { return m_dueTyped; }
    void markDueTyped(DueTyped what) { m_dueTyped = what; }

    // Recomputes the totals (the editors' CalcValFact); nothing by default.
    virtual void recalcTotals() {}
    // The figures of the header's record (InvoiceFigures::fromDataset), read
    // once per action of the clerk: what the database said of them for the
    // values the record holds stands until the header is read again or the
    // program writes, so that no key and no field typed in the header asks
    // again; a save, a move or a refresh reads them anew.
    InvoiceFigures headerFigures();
    // The figures of a record of the header a calculated field is computed
    // for, as headerFigures() has them; a row of a list that carries its
    // figures (val_mon_pozitii, tva_nedatorata), not being typed, as listed.
    InvoiceFigures recordFigures(const db::Dataset& header);
    // Reads the header and the positions again after the server changed them.
    virtual void refreshDocument();
    // refreshDocument() after a step that changed the document shown alone
    // (a payment of it): a header that lists many reads its row alone.
    void rereadDocument();
    // The header read again after a save of the document: the current
    // document's row alone when the header lists many, else the header.
    void rereadHeader();

    // Leaving the header panel or the positions grid with an unsaved record:
    // false (and the user told) keeps the focus where it was.
    bool headerPanelMayLose();
    bool positionsGridMayLose();

    // The editor's own buttons.
    void Menu();
    void Cautare();
    void GridStyle();
    void Help();
    void HelpImport();

protected:
    // What an editor whose header lists the documents from a date on departs
    // in (readListFrom): the datasets read after the header, in order (closed
    // in the reverse order first; the lines by default), the list's
    // parameters for a date (:pDataS by default) and how the document handed
    // over is found in the list (db::LocateOption flags).
    virtual QList<db::Dataset*> listFollowers() const;
    virtual void bindListParams(const QDate& from);
    virtual int listLocateOptions() const { return 0; }
    // An editor whose header lists documents: the parameters a showing (and
    // reopenDocument()) reads the list with (the header's statement), for
    // reading it ahead with what else the opening reads; none for a header
    // of one document, or where the opening reads no list.
    virtual std::optional<db::Params> showingListParams();
    // The date a showing reads the list from (listFromDate), and the
    // parameters bindListParams() gives the list from a date.
    QDate showingListFrom() const;
    db::Params listParamsFrom(const QDate& from);

    // Builds the header panel's content (the layout of `pnlAntet` is empty).
    virtual void buildHeader() = 0;
    // Adds the editor's own widgets to the bar above the positions.
    virtual void buildPositionsBar(QHBoxLayout* bar) { Q_UNUSED(bar) }
    // Actions of the editor itself (its own buttons), by id; `available` says
    // whether what the action opens is in the program (none: always).
    void addLocalAction(const QString& id, std::function<void()> run, std::function<bool()> available = {});
    // The header lookup of `field` ("..."); the chooser is named so that its
    // button is off while the chooser is not in the program. By default
    // "moneda" picks the currency and its rate as EditorSpec::currency says,
    // and the other fields run their lookup of headerLookupTable().
    virtual void lookupHeader(const QString& field);
    // The plain lookups of the header's boxes (none by default).
    virtual const LookupTable& headerLookupTable() const;
    virtual void lookupPosition(const QString& field) { Q_UNUSED(field) }
    // Opening a document in the editor already shown (a document handed
    // over, the list read again): one action of the clerk, and what shows
    // the document read ahead in one trip. Within a showing, which reads
    // ahead itself, it does nothing more.
    // `list`: the parameters the header's list is about to be read with.
    class OpeningAction {
    public:
        explicit OpeningAction(DocumentEditorForm& editor, const std::optional<db::Params>& list = std::nullopt);
        ~OpeningAction();
        OpeningAction(const OpeningAction&) = delete;
        OpeningAction& operator=(const OpeningAction&) = delete;

    private:
        DocumentEditorForm& m_editor;
        bool m_outer = false;
        std::optional<db::Connection::ActionScope> m_action;
    };
    // Reads the document handed over (the header's list, for an editor
    // whose header lists documents) and what follows it; reopenDocument()
    // runs it as one opening action.
    virtual void openDocument();
    // The lookups a showing opens besides the document (read once, while
    // closed): read ahead with the showing's first trip.
    virtual QList<db::Dataset*> showingLookups() const { return {}; }
    // Steps of the show sequence around the opening of the document.
    virtual void beforeOpenDocument() {}
    virtual void afterOpenDocument() {}

    // The older editors, whose header is the list of a period's documents:
    // the navigator's every button with their hints, the cancel question
    // "Renunti la ce ai introdus?" and the record counter. Returns the bar
    // added under the header, where the counter stands and the editor puts
    // its own boxes.
    QHBoxLayout* useListNavigation();
    void updateInregistrare();
    // A date picker in `bar` after its caption; `picked` runs for a date the
    // user picks, not for one the program sets.
    QDateEdit* addDatePicker(QHBoxLayout* bar, const QString& caption, const char* name,
                             std::function<void(const QDate&)> picked);
    // A picker whose date, picked by the user, goes into the header's
    // `field` (the header enters editing); it shows today on every showing.
    QDateEdit* addFieldDatePicker(QHBoxLayout* bar, const QString& caption, const char* name, const QString& field);
    // Puts `d` into the header's `field`, entering editing; nothing without
    // a current header.
    void writeHeaderDate(const QString& field, const QDate& d);

    // One row of a header form: a caption and the box of a field.
    struct BoxRow {
        const char* caption;
        const char* field;
        bool lookup = false; // a lookup box, its chooser the one headerLookupChooser() names
        bool readOnly = false;
    };
    // A row of `form` per entry, in order.
    void addBoxRows(QFormLayout* form, std::initializer_list<BoxRow> rows);
    // The chooser behind the lookup box of a header field: the description's
    // headerChoosers, otherwise the one of headerLookupTable().
    virtual QString headerLookupChooser(const QString& field) const;

    // A header box bound to `field`, registered for edit(); with `chooser` a
    // lookup box whose "..." runs lookupHeader(field).
    QWidget* box(const QString& caption, const QString& field, const QString& chooser = {}, bool readOnly = false,
                 db::Dataset* ds = nullptr, const QString& format = {});
    QPushButton* makeButton(const ActionEntry& e, QWidget* parent);
    void fillTemplates();

    void formShow() override;
    void formActivate() override;
    bool formCloseQuery() override;
    void formClose() override;

    QString m_headerSql;

    // Builds the screen; the subclass calls it at the end of its constructor,
    // once its own datasets exist.
    void buildUi();

private:
    QWidget* buildPositions();
    void addEntries(QMenu* menu, const std::vector<ActionEntry>& entries);
    bool entryEnabled(const ActionEntry& e) const;
    void onFocusChanged(QWidget* old, QWidget* now);
    // A line's article typed in its cell: an article of the nomenclature
    // gives the line its fields, as one chosen does; a name the nomenclature
    // has not is refused with the column's caption.
    void watchPositionArticle();
    void articleTyped(db::Field& f);
    bool cellBeingTyped() const;
    // The lists showing this editor's documents read the current one again.
    void tellSaved();
    // The header read again after a line is written when the database moved
    // the document's value with it (it keeps some kinds' values from their
    // lines): the editor shows what is stored, the clerk's line kept.
    void rereadHeaderAfterLine();
    // The statement reading what the editor shows of the document's value as
    // stored (`shown`: the header's fields, in its columns' order); none
    // when the header shows no value.
    std::optional<std::pair<QString, db::Params>> headerValuesRead(QStringList* shown = nullptr) const;
    // Inside a write of the document: what will show it once the write
    // stood is read after the COMMIT, in the same trip.
    void readDocumentAfterCommit();
    // The statements that show the document numbered `nr` as it is shown.
    std::vector<std::pair<QString, db::Params>> documentReads(const QString& nr) const;
    // Before a showing moves the editor to the document handed over: what
    // reads the document shown is read for it and for the one handed over,
    // in one trip.
    // `list`: the parameters of the header's list, for an editor whose
    // header lists documents.
    void readAheadShowing(bool showing, const std::optional<db::Params>& list);
    // The statements that read the document handed over to a header of
    // one document, as they stand and for that document.
    void documentReadsAhead(std::vector<std::pair<QString, db::Params>>& reads) const;
    // A header that lists documents moved to another, or read and standing
    // on one: what reads the document is read for it ahead, in one trip.
    void readAheadRow();
    // A dataset that follows the header's document (its lines, its sums):
    // the header is its master.
    bool followsDocument(const db::Dataset* ds) const;
    // The document's sums (the datasets that follow it) read inside a line's
    // write: what they cannot hold undoes the line.
    void checkTotalsHold();
    // A line of a document that is posted whose article the clerk entered,
    // left without a debit or credit account, is named when it is saved.
    void nameMissingAccounts();

    EditorSpec m_spec;
    std::map<QString, ui::DbEdit*> m_edits;
    std::map<QString, QToolButton*> m_lookupButtons;
    std::map<QString, QString> m_lookupChoosers;
    std::map<QString, QPushButton*> m_buttons;
    std::vector<std::pair<QPushButton*, ActionEntry>> m_buttonEntries;
    std::map<QString, QAction*> m_menuActions;
    std::vector<std::pair<QAction*, ActionEntry>> m_menuEntries;
    struct LocalAction {
        std::function<void()> run;
        std::function<bool()> available;
    };
    std::map<QString, LocalAction> m_local;
    bool m_settingFocus = false;
    bool m_rereadingHeader = false;
    bool m_opening = false;           // within runShowSequence() or an OpeningAction
    bool m_rereadingDocument = false; // rereadDocument(): the header's row alone
    bool m_takingArticle = false; // a chooser or the nomenclature is setting the line's article
    std::optional<QVariantMap> m_typedArticle;
    bool m_articleEntered = false; // the clerk entered the article of the line in edit
    DueTyped m_dueTyped = DueTyped::None;
    QDate m_listFrom;
    std::vector<QDateEdit*> m_todayPickers; // set to today on every showing
    QMetaObject::Connection m_focusConnection;
    std::vector<QPointer<db::Dataset>> m_documentSums; // owned by the form
    std::optional<InvoiceFigures::Answer> m_figures;   // the last read of headerFigures()
    // Within an opening: the keys of the documents what follows the header
    // was read ahead for.
    std::vector<std::map<QString, QVariant>> m_rowsReadAhead;
};

// The key fields of a document as a master link of a dataset that follows
// the header: parameters named `data_doc`, `tip_doc`, `nr_doc` by default.
std::vector<db::MasterLink> keyLink(const char* dateParam = "data_doc", const char* typeParam = "tip_doc",
                                    const char* numberParam = "nr_doc", bool detailFields = false);
// Opens a closed dataset, refreshes an open one.
void openOrRefresh(db::Dataset* ds);

} // namespace yrk::docbase
