#pragma once
// What the user reads for a database error. A row the server refused (a
// repeated key, a missing or still used reference, a broken rule, an empty
// required value) and a server that went away get a Romanian sentence saying
// what is wrong, naming a field by the caption the writer of the row gave its
// column (DbError::setCaptions); any other error is shown as the server
// worded it.

#include <QString>

namespace yrk::db {

class DbError;

QString userMessage(const DbError& e);

} // namespace yrk::db
