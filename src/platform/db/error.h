#pragma once
#include <QHash>
#include <QString>
#include <stdexcept>

namespace yrk::db {

// A statement or connection refused by the server. `message()` is the server's
// primary message verbatim (what the screens show after their own prefix).
class DbError : public std::runtime_error {
public:
    DbError(QString message, QString sqlState = {}, QString detail = {});
    const QString& message() const { return m_message; }
    const QString& sqlState() const { return m_sqlState; }
    const QString& detail() const { return m_detail; }

    // The names the clerk knows the columns of the refused row by (the labels
    // of their boxes), set by whoever wrote the row; a column without one is
    // named by itself.
    void setCaptions(QHash<QString, QString> captions) { m_captions = std::move(captions); }
    QString captionOf(const QString& column) const { return m_captions.value(column, column); }

private:
    QString m_message;
    QString m_sqlState;
    QString m_detail;
    QHash<QString, QString> m_captions;
};

// Stops the operation in progress without a further message: whoever raised it
// has already told the user (or nothing needs saying).
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "operation aborted"; }
};

// A rule of the program refused the operation; the text is shown to the user.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace yrk::db
