#pragma once
// The dataset-to-XML writer: the rows of an open query as a flat XML file,
// one element per row and one child element per column, as the Intrastat
// declaration and the purchase journals are handed over.
//
//   <?xml version="1.0"?>            (no encoding named)
//   <view_x>                         (the name after the query's first "from")
//     <Row>
//        <nr_doc>A&lt;1</nr_doc>    (five blanks; the field's display text)
//        <val></val>                (a null value)
//     </Row>
//   </view_x>
//
// Every line ends with a carriage return alone; the file is UTF-8 without a
// byte-order mark and replaces an existing file of the same name.

#include <QString>

namespace yrk::db {
class Dataset;
}

namespace yrk::reports {

// Writes `query` to `fileName`; `message` receives the outcome: "Lipseste
// tabela.", "Tabela nu este deschisa sau in vizualizare.", "Lipseste numele
// fisierului de export." (nothing written), "Tabela convertita XML." (true),
// or, when the file cannot be written, what failed (false; no file is left
// behind). The query's current row is kept.
bool fncTabelaInXml(db::Dataset* query, const QString& fileName, QString& message);

// The root element's name: the letters, digits and "_" that follow the first
// "from" (any case) and exactly one separator; empty when none follow.
QString xmlRootName(const QString& sql);

// Asks where an XML file goes: the file `fileName` proposed in the folder
// `folderName` of the export folder (created when missing), XML files listed;
// a name typed without an extension gets ".xml". Empty when cancelled.
QString chooseXmlFile(const QString& folderName, const QString& fileName);

// The value as it is written: " & ' < > as entities, everything else as it is.
QString xmlEscaped(const QString& value);

} // namespace yrk::reports
