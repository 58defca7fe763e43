#pragma once
// The WHERE text that a list request carries is never pasted into SQL. It is
// read against a small grammar (comparisons, IN lists, BETWEEN, LIKE, IS
// NULL, AND/OR/NOT, parentheses, row values, CASE WHEN ... THEN ... END);
// every column must be a column of the listed relation, every literal becomes
// a bound parameter, and anything else (functions, sub-queries, casts,
// comments, semicolons) is refused.

#include "platform/db/params.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace yrk::reportservice {

class WhereError : public std::runtime_error {
public:
    explicit WhereError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct SafeCondition {
    QString sql;       // "where ..." with quoted columns and :w1, :w2 ... parameters; empty for no condition
    db::Params params; // numbers typed numeric, texts untyped (the server reads them by the column)
};

// `columns` are the columns of the relation named `relation`, which may also
// qualify a column ("doc.data_doc"). Throws WhereError.
SafeCondition translateWhere(const QString& text, const QStringList& columns, const QString& relation);

// An identifier as SQL text: in double quotes, inner quotes doubled.
QString quoted(const QString& identifier);

} // namespace yrk::reportservice
