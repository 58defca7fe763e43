#pragma once
#include <QHash>
#include <QString>
#include <stdexcept>

struct pg_result;
struct pg_conn;

namespace yrk::db {

// A statement or connection refused. `message()` is the text as it was
// raised: the program's own sentence, a rule of the database's own functions
// (both Romanian), or the server's primary message verbatim (English). What a
// person reads is userMessage() (errortext.h), never message() itself.
class DbError : public std::runtime_error {
public:
    // Who worded message().
    enum class Origin {
        Program, // this program's own sentence, shown as it is
        Rule,    // raised by a function of the database (RAISE), worded by its writer
        Server,  // the server's own words: translated before anyone reads them
    };

    DbError(QString message, QString sqlState = {}, QString detail = {}, Origin origin = Origin::Program);
    // The error a failed result (or, without one, the session) reports.
    static DbError fromServer(pg_result* res, pg_conn* session);

    const QString& message() const { return m_message; }
    const QString& sqlState() const { return m_sqlState; }
    const QString& detail() const { return m_detail; }
    Origin origin() const { return m_origin; }
    // The rule of the table that refused the row (a key, a check), as the
    // server names it; empty when no rule of a table refused it.
    const QString& constraint() const { return m_constraint; }

    // The names the clerk knows the columns of the refused row by (the labels
    // of their boxes), set by whoever wrote the row; a column without one is
    // named by itself.
    void setCaptions(QHash<QString, QString> captions) { m_captions = std::move(captions); }
    QString captionOf(const QString& column) const { return m_captions.value(column, column); }
    bool hasCaptions() const { return !m_captions.isEmpty(); }

    // What the refused operation was about, as a message names it
    // ("documentul FactFI ALF01133", "linia 3 a documentului ..."); empty
    // when the writer did not say.
    void setSubject(QString subject) { m_subject = std::move(subject); }
    const QString& subject() const { return m_subject; }

private:
    QString m_message;
    QString m_sqlState;
    QString m_detail;
    Origin m_origin = Origin::Program;
    QString m_constraint;
    QHash<QString, QString> m_captions;
    QString m_subject;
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
