/*
 * Builds the exceptions of the database layer, turning libpq's error fields into a DbError whose
 * origin tells later code whether the text still needs translating.
 */
#include "error.h"

#include <libpq-fe.h>

namespace yrk::db {

// The base class is initialised first, so it copies the text before message is moved from.
DbError::DbError(QString message, QString sqlState, QString detail, Origin origin)
    : std::runtime_error(message.toStdString()), m_message(std::move(message)), m_sqlState(std::move(sqlState)),
      m_detail(std::move(detail)), m_origin(origin)
{
}

DbError DbError::fromServer(pg_result* res, pg_conn* session)
{
    QString primary, state, detail;
    Origin origin = Origin::Server;
    if (res) {
        primary = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY));
        state = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_SQLSTATE));
        detail = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL));
        // A RAISE of the database's own functions speaks the program's
        // language; everything else the server raises speaks the server's.
        const char* where = PQresultErrorField(res, PG_DIAG_SOURCE_FUNCTION);
        // PL/pgSQL reports this C function as the source of a RAISE.
        if (where && qstrcmp(where, "exec_stmt_raise") == 0)
            origin = Origin::Rule;
    }
    // Without a result only the session's text is left, trimmed of libpq's trailing newline; the
    // state stays empty, which userMessage() words as a lost connection.
    if (primary.isEmpty() && session)
        primary = QString::fromUtf8(PQerrorMessage(session)).trimmed();
    DbError error(primary, state, detail, origin);
    if (res)
        error.m_constraint = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_CONSTRAINT_NAME));
    return error;
}

UserError::UserError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

} // namespace yrk::db
