#pragma once
// The query-to-XML writer: runs one SQL query on a connection and writes its
// rows into a file named after `sFile` with the extension ".xml", in the
// data-packet form datasets are persisted in:
//
//   <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
//   <DATAPACKET Version="2.0">
//     <METADATA><FIELDS>
//       <FIELD attrname="nr_doc" fieldtype="string" WIDTH="15"/>
//       <FIELD attrname="val" fieldtype="r8"/>
//     </FIELDS></METADATA>
//     <ROWDATA>
//       <ROW nr_doc="A&lt;1" val="12.5"/>   (a null value: no attribute)
//     </ROWDATA>
//   </DATAPACKET>
//
// The rows are read in full before the file is touched: a failing query
// raises its error and leaves any earlier file as it was, and creates none.
// A written file replaces the earlier one entirely.

#include <QString>

namespace yrk::db {
class Connection;
}

namespace yrk::suite_lists {

class TSql2Xml {
public:
    db::Connection* Connection = nullptr; // not owned
    QString sSql;

    // The target: `name` with ".xml" added unless it already ends with it
    // (any case). Nothing is opened until an export.
    void setsFile(const QString& name);
    QString sFile() const { return m_file; }

    // Runs sSql and writes the file; raises the query's error, or a
    // db::DbError naming the file when it cannot be written.
    void ExportSql2Xml();

private:
    QString m_file;
};

// The process-wide writer.
TSql2Xml& sql2Xml();

} // namespace yrk::suite_lists
