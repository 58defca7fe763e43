#pragma once
// What sets one nomenclature screen apart from the others: its table and
// query, its grid columns, its close guard, inactive filter, quick search,
// lookups, new-row defaults and buttons. NomenclatureForm builds the whole
// screen from one of these; everything a description leaves at its default
// behaves as every master-data screen does.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace yrk::db {
class Connection;
class Dataset;
} // namespace yrk::db

namespace yrk::nomenclatures {

// Which of the data module's connections the main dataset uses.
enum class Connection {
    PgConn,      // the company database, newer screens
    ConYRK,      // the company database, the older screens
    PgConYrkGen, // the general database of the suite
};

// The connection of the data module a screen uses (raises when the data
// module does not exist yet).
db::Connection* connectionOf(Connection c);

// What a screen does when asked to close (by "Ok", "Cancel" or the close box)
// while its main dataset holds an edit.
enum class CloseGuard {
    None,         // closes; the edit stays pending until the next show settles it
    State,        // refuses while the dataset is in edit or insert mode, even with nothing typed
    Shared,       // as State, through the shared routine TfrmProcedures::VerificareDs
    Modified,     // refuses only when a value of the current row changed
    CloseDataset, // closes the main dataset; the next show opens it again
};

// The grid filter that hides inactive rows (the query itself loads them).
enum class InactiveFilter {
    None,        // inactive rows show; the grid filter starts off
    OnCreate,    // "discontinued = False" added once, when the screen is created
    OnEveryShow, // cleared and added again on every show
    EmptyActive, // no inactive flag: an empty filter switched on, for the quick search
};

// What showing the screen does to its main dataset.
enum class ShowRefresh {
    OpenOrRefresh, // refresh when open (settling a pending edit), else open
    Requery,       // close and open again
    Nothing,       // left as it is: the screen's own search opens it
};

// Buttons of the grid's navigator.
enum NavigatorButton : unsigned {
    NavFirst = 1u << 0,
    NavPrior = 1u << 1,
    NavNext = 1u << 2,
    NavLast = 1u << 3,
    NavInsert = 1u << 4,
    NavAppend = 1u << 5,
    NavDelete = 1u << 6,
    NavEdit = 1u << 7,
    NavPost = 1u << 8,
    NavCancel = 1u << 9,
    NavRefresh = 1u << 10,
    NavMoves = NavFirst | NavPrior | NavNext | NavLast,
    NavEditing = NavInsert | NavAppend | NavDelete | NavEdit | NavPost | NavCancel,
    NavAll = NavMoves | NavEditing | NavRefresh,
    NavNone = 0,
};

struct GridColumn {
    QString field;
    QString caption;       // empty: the field name
    bool readOnly = false; // not editable even when the dataset is
    QString displayFormat; // "###.####" style mask for numbers
    QStringList pickList;  // the values offered in a drop-down list
};

// The ellipsis of one or more columns: opens another screen as a chooser and,
// on OK, copies fields of its current row into the current row here.
struct Lookup {
    QStringList columns;                           // own columns carrying the ellipsis
    QString chooser;                               // class name of the chooser ("TfrmJudet")
    std::vector<std::pair<QString, QString>> copy; // chooser field -> own field
    QVariantMap context = {};                      // handed to the chooser before showing it
    // Asked after the chooser returned OK and before anything is copied; a
    // rule that refuses tells the user why and returns false.
    std::function<bool()> allowed = {};
    // Runs after the copy, with the chosen row (what a screen derives from
    // the choice beyond copying fields).
    std::function<void(const QVariantMap& chosen)> afterCopy = {};
};

// A value a new row receives before the user types anything.
struct NewRowDefault {
    QString field;
    std::function<QVariant()> value;
};

struct QuickSearch {
    QStringList fields;       // the search combo's items, the first preselected
    bool fixedColumn = false; // no combo box: always the first field
    QString groupCaption = QStringLiteral(" Filtru ");
    QString label;            // caption in front of the text box, if any
    bool focusOnShow = false; // the text box takes the focus when the screen shows
    bool trimmed = false;     // blanks around the typed text are dropped
    bool enabled() const { return !fields.isEmpty(); }
};

struct NomenclatureSpec {
    QString className;   // "TfrmJudet": how other screens find it
    QString caption;     // window caption
    QString datasetName; // "dsJudet"
    Connection connection = Connection::PgConn;
    QString sql;
    // The retired rows on a button of their own: "Query" lists the active
    // rows (`sql`), "QueryInactive" the rows of this statement; every showing
    // starts again on the active rows. Empty: no such buttons.
    QString inactiveSql;
    // Table written by the grid's edits and its key; empty for a read-only query.
    QString updateTable;
    QStringList keyFields;
    bool readOnly = false;
    // The server's values of a written row come back into the grid (defaults,
    // computed columns). Off for the screens that keep what was typed.
    bool readBackAfterPost = true;
    // The whole query runs again after every post (joined display columns).
    bool requeryAfterPost = false;

    // Grid columns in order; empty: every field under its own name.
    std::vector<GridColumn> columns;
    unsigned navigatorButtons = NavAll;
    QStringList navigatorHints;  // first, prior, next, last, insert, delete, edit, post, cancel, refresh
    bool appendBelowLast = true; // moving below the last row starts a new one
    bool filterRow = false;
    bool fitColumnsOnShow = false;

    InactiveFilter inactiveFilter = InactiveFilter::OnCreate;
    QString inactiveField = QStringLiteral("discontinued");
    ShowRefresh showRefresh = ShowRefresh::OpenOrRefresh;
    CloseGuard guard = CloseGuard::None;
    QString guardMessage;  // the text the guard shows; empty for the guard's usual wording
    bool translate = true; // captions translated on every activation
    bool centred = true;

    QuickSearch search;
    std::vector<Lookup> lookups;
    std::vector<NewRowDefault> defaults;
    // Runs before every post of the main dataset (stamps of the author and
    // time); may throw to refuse the post.
    std::function<void(db::Dataset&)> beforePost;

    bool okButton = true;
    QString okObjectName = QStringLiteral("cxButton1");
    bool cancelButton = false;
    // "ExportGrid" / "Deschide" with the label of the last exported file.
    bool exportButtons = false;
    QString exportCaption = QStringLiteral("ExportGrid");
    QString openCaption = QStringLiteral("Deschide");
};

// The usual wordings of the guards.
inline const QString kApasatiCommit = QStringLiteral("Apasati Commit sau RollBack..");
inline const QString kTastatiCommitModificat = QStringLiteral("Tastati Commit sau RollBack...");

// Helpers for the descriptions.
GridColumn col(const QString& field, const QString& caption = {});
GridColumn colReadOnly(const QString& field, const QString& caption = {});
NewRowDefault defaultActive();                                                           // discontinued = False
NewRowDefault defaultWorkPoint(const QString& field = QStringLiteral("eu_punct_lucru")); // gPunctLucru
NewRowDefault defaultIssuer(const QString& field = QStringLiteral("emitent"));           // gEmitent
// A lookup copying one field of the same name.
Lookup lookup(const QString& column, const QString& chooser);
// The account pair: either column opens the account chooser and both parts
// are copied.
Lookup accountLookup(const QString& contsField, const QString& contaField,
                     const QString& chooser = QStringLiteral("TfrmConta"));
// Refuses the copy, telling the user, when the issuer may not change work
// points (da_nu_schimbare_pl of the issuer's row).
bool issuerMayChangeWorkPoint();

} // namespace yrk::nomenclatures
