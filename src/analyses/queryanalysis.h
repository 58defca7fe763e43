#pragma once
// The analysis over one query: most analyses of orders, due dates, partners
// and articles are nothing more than their query, its columns and what a
// search does before reading it again. Each is a QueryAnalysisSpec; a member
// class exists only for what its window adds (a second level, a second tab,
// edits of its own).

#include "analysisframe/analysisform.h"
#include "platform/db/params.h"

class QDateEdit;

namespace yrk::db {
class Connection;
class Dataset;
} // namespace yrk::db

namespace yrk::analyses {

// One date of the window that the search writes into data_list, the one row
// that the views read their period from.
struct ListDate {
    enum Start {
        None,
        // the first showing puts today minus gNrZilePrezentareDoc days; later
        // showings keep the user's date
        DaysBackOnce,
        // every showing puts today
        TodayOnShow
    };
    Start start = None;
    QString group;      // the box around it
    QString caption;    // "De la:"
    QString objectName; // "cxDateEdit1"
    QString column;     // the column of data_list: "data_incep"
};

struct QueryAnalysisSpec {
    analysisframe::AnalysisSpec frame;
    QString dataset; // object name of the result dataset, as openers find it
    QString sql;
    // Run before every read, so that the table the query reads is never
    // stale: "select o_scadente_multiple()".
    QString before;
    bool onGridConnection = true; // pgConnGrid, else pgConn
    // The parameter an opener on an article fills through setArticol().
    QString articleParam;
    db::ParamType articleParamType = db::ParamType::Text;
    ListDate date;
    // Showing the window reads the query again (opens it when closed).
    bool readOnShow = false;
    // A line of text above the grid.
    QString heading;
};

class QueryAnalysis : public analysisframe::AnalysisForm {
    Q_OBJECT
public:
    explicit QueryAnalysis(QueryAnalysisSpec spec, QWidget* parent = nullptr);

    const QueryAnalysisSpec& querySpec() const { return m_query; }

    db::Dataset* result = nullptr; // owned
    QDateEdit* dateEdit = nullptr; // the date written into data_list, when the member has one

    // The article the window shows: closes the query, sets its parameter,
    // opens it again.
    Q_INVOKABLE void setArticol(const QString& articol);

    db::Connection* connection() const;

protected:
    void runSearch() override;
    void formShow() override;

private:
    QueryAnalysisSpec m_query;
};

// The window one `QueryAnalysisSpec` describes, registered under its
// class name.
void registerQueryAnalysis(const QueryAnalysisSpec& spec);

// Writes `value` into the column `column` of data_list (one row) on `conn`.
void writeListDate(db::Connection* conn, const QString& column, const QVariant& value);

// A grid column list from pairs of field and caption.
std::vector<grid::ColumnSpec> columns(std::initializer_list<std::pair<const char*, const char*>> list);
// Columns whose caption is the field's own name.
std::vector<grid::ColumnSpec> fieldColumns(std::initializer_list<const char*> fields);

db::Connection* pgConn();
db::Connection* pgConnGrid();

} // namespace yrk::analyses
