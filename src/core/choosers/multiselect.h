#pragma once
// The multi-select choosers: small modal dialogs that fill a selection table
// (temp_<nomenclature>_listare) with one row per candidate and a Boolean
// da_nu_listare, let the user tick the rows to keep and return OK from
// "Accepta". The caller narrows its list with a subquery on the table and
// drops it afterwards.
//
// Every chooser is the one dialog below, driven by a description; a class of
// its own exists only where a chooser hands back more than the table
// (vPartener, vGrPartener, vCont).
//
// Selection tables are temporary tables of the session the chooser runs on:
// the caller points the chooser at the connection of the list that will read
// the table, so the subquery sees the ticks, and two users choosing at the
// same time never share a table.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/columnspec.h"
#include "platform/ui/form.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::core {

struct ChooserDescription {
    enum class Session { Pg, Ado }; // pgConn or conYRK until the caller names another

    QString className; // "TfrmPartener_select"; the caption is the instance name
    QString table;     // the selection table; empty: the chooser only shows a list
    Session session = Session::Ado;
    QString createSql;        // default creation statement, run on show
    QString listName;         // the list dataset's name ("dsTemp_part_list")
    QString listSql;          // default list query
    bool dropAfterUse = true; // the clean-up drops the table (the account table stays for its callers)
    QStringList keyFields;    // of the selection table, so that a tick can be written back
    std::vector<grid::ColumnSpec> columns;
    bool filterRow = false;
    // The type-ahead box: the column it filters, or one per combo text
    // ("Articol" -> articol). Empty: no box.
    QList<QPair<QString, QString>> filterColumns;
    QString filterLabel;
    bool trimFilterText = true;
    // "Selectie multipla": ticks every row whose key is like the typed text
    // followed by "%", then lists only the ticked rows.
    QString patternUpdateSql; // the typed text is bound to patternParam
    QString patternParam;
    QString patternListSql;
    QString acceptCaption = QStringLiteral("Accepta");
    bool translatesOnActivation = false;
};

// The descriptions of every chooser, by class name.
const QList<ChooserDescription>& chooserDescriptions();
const ChooserDescription& chooserDescription(const QString& className); // raises std::out_of_range

class TfrmMultiSelect : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmMultiSelect(const ChooserDescription& description, QWidget* parent = nullptr);
    ~TfrmMultiSelect() override;

    QString formName() const override { return m_description.className; }
    const ChooserDescription& description() const { return m_description; }

    // The session that holds the selection table; nullptr goes back to the
    // description's (pgConn or conYRK of the data module).
    void setConnection(db::Connection* connection);
    db::Connection* connection() const;
    db::Connection* connectionOverride() const { return m_connection; } // nullptr: the description's

    // What the next show creates and lists; both keep until replaced.
    void setCreateSql(const QString& sql) { m_createSql = sql; }
    const QString& createSql() const { return m_createSql; }
    void setListSql(const QString& sql) { m_listSql = sql; }
    const QString& listSql() const { return m_listSql; }
    // Back to the description's statements.
    void resetStatements();

    // The clean-up callers run after use: drops this session's selection
    // table when it exists (never an ordinary table of the same name). The
    // account table is kept for the caller's later query; its next show
    // replaces it.
    void dropSelectionTable();

    db::Dataset* listDataset() const { return m_list; }
    grid::DataGrid* grid() const { return m_grid; }
    QLineEdit* filterEdit() const { return m_edit; }
    QComboBox* filterCombo() const { return m_combo; }
    QPushButton* acceptButton() const { return m_accept; }
    QPushButton* patternButton() const { return m_pattern; }

    // The values of `column` of the ticked rows, ascending, for callers that
    // bind them as an array instead of reading the table.
    QStringList tickedValues(const QString& column) const;
    // A field of the current row of the list (the producer chooser's answer).
    QVariant currentValue(const QString& field) const;

    // The dialog's actions, as its controls run them.
    void applyFilter(const QString& text);
    void tickByPattern();
    void accept();

protected:
    void formShow() override;
    void formActivate() override;
    void formClose() override;
    // Computes what the chooser hands back besides its table; runs on
    // "Accepta" after the pending tick is stored.
    virtual void computeResult() {}

private:
    void prepare();

    ChooserDescription m_description;
    db::Connection* m_connection = nullptr; // not owned
    QString m_createSql;
    QString m_listSql;
    db::Dataset* m_list = nullptr; // owned
    grid::DataGrid* m_grid = nullptr;
    QLineEdit* m_edit = nullptr;
    QComboBox* m_combo = nullptr;
    QPushButton* m_pattern = nullptr;
    QPushButton* m_accept = nullptr;
};

// Partners: also hands back the ticked partners as a text of quoted keys.
class TfrmPartener_select : public TfrmMultiSelect {
    Q_OBJECT
public:
    explicit TfrmPartener_select(QWidget* parent = nullptr);
    // The ticked partners as 'A','B' (server quoting, ascending); empty when
    // none is ticked.
    QString vPartener;

protected:
    void computeResult() override;
};

// Partner groups: the ticked group keys and their names as quoted texts.
class TfrmGrupe_partener_select : public TfrmMultiSelect {
    Q_OBJECT
public:
    explicit TfrmGrupe_partener_select(QWidget* parent = nullptr);
    QString vGrPartener;
    QString vGrupaPartener;

protected:
    void computeResult() override;
};

// Accounts: the ticked synthetic and analytic accounts, joined, as quoted texts.
class TfrmContsConta_Select : public TfrmMultiSelect {
    Q_OBJECT
public:
    explicit TfrmContsConta_Select(QWidget* parent = nullptr);
    // For each ticked row with both accounts set, conts immediately followed
    // by conta, single-quoted with embedded quotes doubled, in the list's
    // order, comma-separated.
    QString vCont;

protected:
    void computeResult() override;
};

// Registers every chooser with the form registry.
void registerChoosers();

// The chooser of a class, created on first use. Raises db::UserError for a
// class that is not a chooser.
TfrmMultiSelect& multiSelect(const QString& className);

} // namespace yrk::core
