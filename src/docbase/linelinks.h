#pragma once
// The levels of an analysis that walks documents, their lines, and the
// lines that took each of them over: each level follows the one above it by
// the key of its current row, and starts on none.

namespace yrk::db {
class Dataset;
}

namespace yrk::docbase {

// `lines` (parameters data_doc, tip_doc, nr_doc) follows the current
// document of `documents`.
void followDocument(db::Dataset& lines, db::Dataset* documents);
// `refs` (parameters data_doc, tip_doc, nr_doc, scv) follows the current
// line of `lines`.
void followLine(db::Dataset& refs, db::Dataset* lines);

} // namespace yrk::docbase
