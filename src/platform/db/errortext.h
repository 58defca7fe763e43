#pragma once
// What a person reads for a database error: always a Romanian sentence, never
// the server's own (English) words. An error the server raised is read by its
// SQLSTATE and class: a repeated key, a missing or still used reference, a
// broken rule, an empty required value, a number or date out of range, a text
// the column's type cannot read or hold, a request the database does not
// understand, a lock held by another session, a statement stopped at its
// time limit, a server that went away; any other class gets a general
// sentence with its code. A field is named by the caption the writer of the
// row gave its column (DbError::setCaptions), a locked row by what the
// operation was about (DbError::setSubject). The program's own sentences and
// the database functions' own refusals are shown as they were written.

#include <QString>
#include <exception>

namespace yrk::db {

class DbError;

// The refusal of the company database's accounting lock (SQLSTATE YB001): a
// write of a document dated before the day the accounts are open, read as
// the one sentence the clerk knows, whatever else the error carries.
inline constexpr const char* kSqlStateBlocareContabila = "YB001";
QString refuzBlocareContabila();

QString userMessage(const DbError& e);
// Any failure an operation threw: a database error as above, a rule's
// refusal (UserError) by its text, anything else by what it says.
QString userMessage(const std::exception& e);
QString userMessage(std::exception_ptr error);
// What failed, then why, as one message: "Nu s-a generat nici un document:
// <why>". A `failed` that ends its own sentence ("...!", "...:") is followed
// by a space only; an empty one gives the reason alone.
QString userMessage(const QString& failed, const std::exception& e);

} // namespace yrk::db
