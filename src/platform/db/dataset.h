#pragma once
#include "connection.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace yrk::db {

class Dataset;

// One column of a dataset: what the server said about it plus what the
// screen declared (captions, formats, rules). Values are read and written
// through the dataset's current record.
class Field {
public:
    const QString& name() const { return m_name; }
    FieldType type() const { return m_type; }
    int size() const { return m_size; }
    // A numeric(p, s) column's p and s; 0 and -1 for a number of the
    // server's own range (double precision, a numeric without a declared
    // precision) and for every other type.
    int precision() const { return m_precision; }
    int scale() const { return m_scale; }
    // The largest magnitude a value of the field may have to be stored
    // whole and to add into the books' totals (infinite for a field that is
    // no number).
    double magnitudeLimit() const;
    int index() const { return m_index; }
    bool isCalculated() const { return m_calculated; }
    bool belongsToUpdateTable() const { return !m_tableColumn.isEmpty(); }
    const QString& tableColumn() const { return m_tableColumn; }

    bool readOnly = false;
    bool required = false;
    bool visible = true;
    QString displayLabel;
    QString displayFormat; // "#,##0.00" style masks for numbers, Qt masks for dates
    QString editFormat;

    // Field events: OnValidate may throw to refuse the value; OnChange runs
    // after a value was stored.
    std::function<void(Field&)> onValidate;
    std::function<void(Field&)> onChange;

    Dataset& dataset() const { return *m_ds; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInt() const;
    qint64 asLargeInt() const;
    double asDouble() const;
    bool asBool() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QString displayText() const;

    void setValue(const QVariant& v);
    void clear() { setValue(QVariant()); }
    // The value the current record had when editing began (the stored row).
    QVariant oldValue() const;

private:
    friend class Dataset;
    Dataset* m_ds = nullptr;
    QString m_name;
    FieldType m_type = FieldType::Unknown;
    int m_size = 0;
    int m_precision = 0;
    int m_scale = -1;
    int m_index = -1;
    bool m_calculated = false;
    // Made by an open from the statement's columns, not asked for by the
    // screen: it goes when a later statement no longer returns it.
    bool m_fromResult = false;
    QString m_tableColumn;
};

struct MasterLink {
    QString param;            // parameter of the detail statement
    QString masterField;      // field of the master that feeds it
    QString detailField = {}; // field of a new detail row that takes the master's value (may be empty)
};

enum class LocateOption { CaseInsensitive = 1, PartialKey = 2 };

// A query over one connection with a client-side cursor, editing that writes
// one declared table by its key fields, events, master-detail, filtering and
// sorting. Rows are kept in libpq's result block; only edited or inserted rows
// are materialised.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum State { Inactive, Browse, Edit, Insert };

    explicit Dataset(Connection* conn = nullptr, QObject* parent = nullptr);
    ~Dataset() override;

    void setConnection(Connection* conn);
    Connection* connection() const { return m_conn; }
    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }
    Params& params() { return m_params; }
    Dataset& setParam(const QString& name, const QVariant& value, ParamType type = ParamType::Auto);
    QVariant param(const QString& name) const { return m_params.value(name); }

    // Editing target: the table written by post and delete, and its key.
    // Updates and deletes find the row by the key values it had when it was
    // read, so a renamed key is updated in place.
    void setUpdateTable(const QString& table, const QStringList& keyFields);
    const QString& updateTable() const { return m_updateTable; }
    const QStringList& keyFields() const { return m_keyFields; }
    // Re-read the written row (RETURNING *) after insert and update.
    void setRefreshAfterPost(bool on) { m_refreshAfterPost = on; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const { return m_readOnly; }
    // Columns the result must have; a missing one makes open() fail.
    void setDeclaredFields(const QStringList& names) { m_declaredFields = names; }
    // Client-side calculated field, filled by onCalcFields.
    void addCalculatedField(const QString& name, FieldType type);

    void open();
    // The two halves of open(), for a statement run off the UI thread: the
    // rows read with the dataset's text and parameters (nothing else of the
    // dataset is touched, so no signal goes out), then the dataset opened on
    // them where its views live. Opening an open dataset keeps its rows.
    Result fetch() const;
    void open(Result rows);
    void close();
    bool isOpen() const { return m_state != Inactive; }
    bool active() const { return isOpen(); }
    // Settles a pending edit (posts a changed record, drops an unchanged one),
    // re-runs the query and keeps the current row by its key where it can.
    void refresh();
    // refresh() on rows already read with the dataset's statement (several
    // datasets read in one trip); a closed dataset opens on them.
    void refresh(Result rows);
    void requery()
    {
        close();
        open();
    }
    // One row read again by the values of its key fields, the others kept:
    // its new values, or the row gone when the statement's conditions no
    // longer let it through, or added last when they now do. Nothing while
    // a record is being edited. None: the row could not be read alone (the
    // statement gives its columns otherwise, or more than one row of the
    // key); Absent: neither in the rows nor let through now.
    enum class RowChange { None, Changed, Removed, Inserted, Absent };
    RowChange refreshRow(const QStringList& fields, const QVariantList& values);
    // The statement refreshRow() reads the row with, for reading it ahead.
    std::pair<QString, Params> rowStatement(const QStringList& fields, const QVariantList& values) const;
    // Moves each time rows are read from the server (opened, refreshed, a
    // row read again): what was learnt of the rows before holds no more.
    quint64 readCount() const { return m_reads; }

    State state() const { return m_state; }
    bool isEditing() const { return m_state == Edit || m_state == Insert; }

    // Cursor
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int delta);
    void setRecNo(int recNo); // 1-based, as the record-counter panel shows it
    int recNo() const { return m_cur + 1; }
    int currentRow() const { return m_cur; } // 0-based in the visible rows, -1 when empty
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    bool locate(const QStringList& fields, const QVariantList& values, int options = 0);
    bool locate(const QString& field, const QVariant& value, int options = 0)
    {
        return locate(QStringList{field}, QVariantList{value}, options);
    }

    // Editing
    void edit();
    void insert(); // new row before the current one
    void append(); // new row after the last one
    void post();
    void cancel();
    void deleteRecord();
    // True when a value changed since edit() or insert().
    bool isModified() const { return m_modified; }

    // Fields
    int fieldCount() const { return int(m_fields.size()); }
    Field& fieldAt(int i) { return *m_fields[size_t(i)]; }
    const Field& fieldAt(int i) const { return *m_fields[size_t(i)]; }
    Field* findField(const QString& name) const; // nullptr when absent
    Field& field(const QString& name) const;     // raises DbError when absent
    Field& operator[](const QString& name) const { return field(name); }
    QStringList fieldNames() const;
    // The name the clerk knows a field by (the label of the box that shows
    // it), asked each time a message names the field: the screen's labels may
    // change after the box was bound. An empty answer falls back to the
    // field's display label, then to its name.
    void setFieldCaption(const QString& name, std::function<QString()> caption);
    // The same, unless the field has one already: a second view of the field
    // (a list's column beside the editor's box) does not rename it.
    void addFieldCaption(const QString& name, std::function<QString()> caption);
    QString fieldCaption(const QString& name) const;
    // While it lives, the messages about `field` name it `caption`: a box or
    // a cell writing the field names it as the clerk reads it there, whatever
    // else shows the same field.
    class WritingAs {
    public:
        WritingAs(Dataset& ds, const QString& field, const QString& caption);
        ~WritingAs();
        WritingAs(const WritingAs&) = delete;
        WritingAs& operator=(const WritingAs&) = delete;

    private:
        Dataset& m_ds;
        QString m_key;
        std::optional<QString> m_previous;
    };
    QVariant value(const QString& name) const { return field(name).value(); }
    void setValue(const QString& name, const QVariant& v) { field(name).setValue(v); }

    // Access by row without moving the cursor (for views and exports).
    QVariant valueAt(int row, int col) const;
    bool isNullAt(int row, int col) const;
    QString textAt(int row, int col) const;

    // Client-side filter over the fetched rows.
    using RowFilter = std::function<bool(const Dataset&, int rawRow)>;
    void setFilter(RowFilter filter);
    void clearFilter() { setFilter({}); }
    bool isFiltered() const { return bool(m_filter); }
    QVariant rawValue(int rawRow, int col) const; // for filters: row in the unfiltered order

    // Client-side sort of the fetched rows (stable), by columns.
    struct SortKey {
        int column;
        bool descending = false;
    };
    void sort(const std::vector<SortKey>& keys);

    // Master-detail: the detail re-runs whenever the master's row changes.
    void setMaster(Dataset* master, const std::vector<MasterLink>& links);
    Dataset* master() const { return m_master; }
    // Whether an open dataset follows this one as its master: moving the
    // record here reads it again from the server.
    bool hasOpenDetails() const;

    // Events (see Field for field events). BeforePost, BeforeInsert,
    // BeforeDelete and BeforeCancel may throw to stop the operation.
    std::function<void(Dataset&)> onNewRecord;
    std::function<void(Dataset&)> beforeInsert;
    std::function<void(Dataset&)> beforeEdit;
    std::function<void(Dataset&)> beforePost;
    std::function<void(Dataset&)> afterPost;
    std::function<void(Dataset&)> beforeDelete;
    std::function<void(Dataset&)> afterDelete;
    std::function<void(Dataset&)> beforeCancel;
    std::function<void(Dataset&)> afterCancel;
    std::function<void(Dataset&)> afterScroll;
    std::function<void(Dataset&)> afterOpen;
    std::function<void(Dataset&)> beforeClose;
    std::function<void(Dataset&)> onCalcFields;
    // Runs inside the transaction that writes a record (post) or removes
    // one (deleteRecord), once the statement ran: what it throws undoes the
    // write, the record stays as it was being edited (or in the rows, for a
    // delete) and the failure goes on to the caller. For what the row moves
    // elsewhere (a document's totals) that must stand or fall with it.
    std::function<void(Dataset&)> checkWritten;

    // What the rows are, as a message about a refused write names it
    // ("documentul FactFI F1"); asked when a write fails.
    void setSubject(std::function<QString()> subject) { m_subject = std::move(subject); }
    QString subject() const { return m_subject ? m_subject() : QString(); }

    // Told true before a write of a record starts waiting on the server and
    // false when it ends, whatever its outcome: the screen shows that it is
    // busy (nothing by default). A write waits at most the session's lock
    // bound (Connection::setLockTimeout) for a row another session holds,
    // and at most writeTimeoutMs() in all.
    static void setWaitIndicator(std::function<void(bool waiting)> indicator);
    static int writeTimeoutMs();

signals:
    void opened();
    void closedSignal();
    void reset();             // rows replaced (open, refresh, filter, sort)
    void rowChanged(int row); // values of a visible row changed
    void rowAboutToBeInserted(int row);
    void rowInserted(int row); // a visible row appeared at this index
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);     // a visible row disappeared
    void currentChanged(int row); // the cursor moved
    void stateChanged(int state);
    void posted(); // a record was written, after afterPost

private:
    friend class Field;
    using RowId = int; // >= 0: a row of m_result; < 0: local row -(id+1)

    void buildFields();
    void settleEdit(); // posts a changed record, drops an unchanged one
    void mapTableColumns();
    QString tableColumnOf(int i, unsigned int tableOid, const QStringList& tableCols, bool anyFromTable) const;
    void rebuildVisible();
    int rawIndex(int visibleRow) const;
    RowId rowIdAt(int visibleRow) const { return m_rows[size_t(rawIndex(visibleRow))]; }
    QVariant storedValue(RowId id, int col) const;
    std::vector<QVariant> rowValues(RowId id) const;
    void ensureCalc(RowId id) const;
    void runCalc(std::vector<QVariant>& values) const;
    QVariant currentValue(int col) const;
    void setCurrentValue(Field& f, const QVariant& v);
    void checkActive() const;
    void checkBrowseMode();
    void checkWritable() const;
    void masterChanged();
    void writeInsert();
    void writeUpdate();
    void acceptReturned(const Result& r, int row);
    QString qualifiedTable() const;
    // The message for a row another session removed or rewrote meanwhile.
    QString goneMessage() const;
    void setState(State s);
    void setCursor(int row, bool forceScroll = false);
    RowId newLocalRow(std::vector<QVariant> values);
    void startNewRecord(int visRow, int raw);
    void removeVisibleRow(int row);
    QVariantList keyValues(RowId id) const;

    Connection* m_conn = nullptr;
    QString m_sql;
    Params m_params;
    QString m_updateTable;
    QStringList m_keyFields;
    QStringList m_declaredFields;
    bool m_refreshAfterPost = false;
    bool m_readOnly = false;

    Result m_result;
    int m_resultCols = 0;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<std::pair<QString, FieldType>> m_calcDecl;
    std::vector<RowId> m_rows;                  // rows in display order (unfiltered)
    std::vector<std::vector<QVariant>> m_local; // edited or inserted rows, every column
    std::vector<int> m_visible;                 // indexes into m_rows, when filtered
    RowFilter m_filter;
    mutable std::vector<std::vector<QVariant>> m_calcResult; // calculated values of result rows, lazily
    quint64 m_reads = 0;

    State m_state = Inactive;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;
    std::vector<QVariant> m_buffer;   // the record being edited or inserted
    std::vector<QVariant> m_original; // its values when editing began
    bool m_modified = false;
    int m_insertRaw = -1;                                  // index in m_rows of the inserted placeholder
    mutable std::vector<QVariant>* m_calcTarget = nullptr; // row whose calculated fields are being filled

    Dataset* m_master = nullptr;
    std::vector<MasterLink> m_links;
    QList<QMetaObject::Connection> m_masterConnections;
    QList<QPointer<Dataset>> m_details; // every dataset given this one as master, some perhaps since given another
    std::map<QString, std::function<QString()>> m_captions; // by lower-case field name
    std::map<QString, QString> m_writingAs;                 // by lower-case field name
    std::function<QString()> m_subject;
};

// Refuses, with a UserError naming the field by `caption`, a value its column
// cannot hold whole: a number past the column's precision (or, for a number
// of the server's own range, past what the books' totals hold), a text
// longer than the column. `value` is the value read (a double for a number),
// `typed` what the clerk gave, quoted in the message.
void refuseUnholdable(const Field& f, const QVariant& typed, const QVariant& value, const QString& caption);

// A value that holds nothing: invalid, null or an empty text.
bool isEmptyValue(const QVariant& v);

// A dataset owned by `parent`, named (for its messages) and over `sql`.
Dataset* newDataset(Connection* conn, QObject* parent, const char* name, const QString& sql, bool readOnly = false);

// One more than the highest value of an integer column over the rows
// (1 when there is none): a line added after a delete never takes the number
// of one still there.
int nextNumber(const Dataset& ds, const QString& field);

} // namespace yrk::db
