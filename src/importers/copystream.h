#pragma once
// COPY ... FROM STDIN fed as the rows come, in blocks, so that memory does
// not grow with the file. Leaving it unfinished (an exception) ends the copy
// with an error, which fails the transaction around it.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

struct pg_result;

namespace yrk::db {
class Connection;
}

namespace yrk::importers {

class CopyStream {
public:
    CopyStream(db::Connection& conn, const QString& sql);
    ~CopyStream();
    CopyStream(const CopyStream&) = delete;
    CopyStream& operator=(const CopyStream&) = delete;

    // One row of values in COPY's text format; a null value is \N.
    void addRow(const std::vector<QVariant>& values);
    // A row written value by value, without gathering it first: the
    // values in order, then endRow().
    void addField(const QString& text);     // escaped as needed
    void addUtf8Field(QByteArrayView utf8); // the same, the text already UTF-8
    void addNullField();
    void addPlainField(const char* ascii, qsizetype size); // needs no escapes (digits, dates)
    void endRow();
    // Bytes already in COPY's text format (whole rows, escapes done).
    void addRaw(const char* data, qsizetype size);
    // Ends the copy; the number of rows the server took.
    long finish();

    // Where a caller writes a block's rows itself: the text of one value as
    // UTF-8 with COPY's escapes, appended to OUT.
    static void appendText(QByteArray& out, const QString& text);

private:
    static constexpr qsizetype kBlock = 1 << 18;

    [[noreturn]] void fail(pg_result* res);
    void drain();
    void flush();
    void append(const QVariant& v);

    db::Connection& m_conn;
    void separate()
    {
        if (m_fieldsInRow++)
            m_buffer += '\t';
    }

    QByteArray m_buffer;
    bool m_active = false;
    int m_fieldsInRow = 0;
};

} // namespace yrk::importers
