/*
 * Feeds a PostgreSQL COPY FROM STDIN through libpq, gathering rows in a buffer and sending it
 * whenever it reaches kBlock. The constructor starts the copy, the add methods supply rows, and
 * finish ends it and returns the server's count. A stream destroyed before finish makes the server
 * reject the copy. While it is active the connection can run nothing else, and it must outlive the
 * stream.
 */
#include "copystream.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"

#include <libpq-fe.h>

namespace yrk::importers {

CopyStream::CopyStream(db::Connection& conn, const QString& sql) : m_conn(conn)
{
    conn.ensureOpen();
    PGresult* res = PQexec(conn.handle(), sql.toUtf8().constData());
    const bool ok = res && PQresultStatus(res) == PGRES_COPY_IN;
    // fail throws, and the destructor does not run for an object whose constructor threw, so fail
    // itself clears the result and empties the connection.
    if (!ok)
        fail(res);
    PQclear(res);
    m_active = true;
    // The margin above kBlock lets a row of ordinary length run over the limit without the buffer
    // growing.
    m_buffer.reserve(kBlock + 4096);
}

CopyStream::~CopyStream()
{
    if (m_active) {
        // A message instead of null tells the server to fail the COPY with this text. The results
        // must still be read before the connection takes another command.
        PQputCopyEnd(m_conn.handle(), "import intrerupt");
        drain();
    }
}

void CopyStream::addRow(const std::vector<QVariant>& values)
{
    // Places its own tabs and leaves m_fieldsInRow alone, so it may be mixed with the field
    // methods only between complete rows.
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            m_buffer += '\t';
        append(values[i]);
    }
    m_buffer += '\n';
    if (m_buffer.size() >= kBlock)
        flush();
}

void CopyStream::addField(const QString& text)
{
    separate();
    appendText(m_buffer, text);
}

void CopyStream::addUtf8Field(QByteArrayView utf8)
{
    separate();
    const qsizetype at = m_buffer.size();
    m_buffer.resize(at + utf8.size() * 2); // the most the escapes can take
    char* out = m_buffer.data() + at;
    // Going byte by byte is enough: the bytes of a multi-byte UTF-8 character are all 0x80 or
    // above and never match an escape. For a, tab, b the room is 6 bytes, 4 are written, and the
    // resize below drops the other 2.
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            *out++ = '\\';
            *out++ = '\\';
            break;
        case '\t':
            *out++ = '\\';
            *out++ = 't';
            break;
        case '\n':
            *out++ = '\\';
            *out++ = 'n';
            break;
        case '\r':
            *out++ = '\\';
            *out++ = 'r';
            break;
        default:
            *out++ = c;
        }
    }
    m_buffer.resize(out - m_buffer.constData());
}

void CopyStream::addNullField()
{
    separate();
    m_buffer += "\\N";
}

void CopyStream::addPlainField(const char* ascii, qsizetype size)
{
    // The bytes go in unchanged, so a tab, line break or backslash among them would shift the
    // columns or alter the value.
    separate();
    m_buffer.append(ascii, size);
}

void CopyStream::endRow()
{
    m_buffer += '\n';
    m_fieldsInRow = 0;
    if (m_buffer.size() >= kBlock)
        flush();
}

void CopyStream::addRaw(const char* data, qsizetype size)
{
    // Whatever is buffered must leave before a large block is sent directly, or the rows would
    // arrive out of order.
    if (m_buffer.size() + size > kBlock)
        flush();
    if (size >= kBlock) {
        if (PQputCopyData(m_conn.handle(), data, int(size)) != 1)
            throw db::DbError::fromServer(nullptr, m_conn.handle());
        return;
    }
    m_buffer.append(data, size);
}

long CopyStream::finish()
{
    // Flushed while the stream is still active, so if this throws the destructor ends the copy.
    // After the next line it no longer does, which prevents a second end.
    flush();
    m_active = false;
    if (PQputCopyEnd(m_conn.handle(), nullptr) != 1)
        throw db::DbError::fromServer(nullptr, m_conn.handle());
    PGresult* res = PQgetResult(m_conn.handle());
    if (!res || PQresultStatus(res) != PGRES_COMMAND_OK) {
        fail(res);
    }
    // The count is text inside the result, so it is converted before PQclear frees it.
    const long n = QByteArray(PQcmdTuples(res)).toLong();
    PQclear(res);
    drain();
    return n;
}

void CopyStream::fail(PGresult* res)
{
    // The error is built before the result it reads from is cleared.
    const db::DbError error = db::DbError::fromServer(res, m_conn.handle());
    if (res)
        PQclear(res);
    drain();
    throw error;
}

void CopyStream::drain()
{
    while (PGresult* r = PQgetResult(m_conn.handle()))
        PQclear(r);
}

void CopyStream::flush()
{
    if (m_buffer.isEmpty())
        return;
    if (PQputCopyData(m_conn.handle(), m_buffer.constData(), int(m_buffer.size())) != 1)
        throw db::DbError::fromServer(nullptr, m_conn.handle());
    m_buffer.resize(0); // keeps the block's memory for the next one
}

void CopyStream::append(const QVariant& v)
{
    // A null becomes the \N mark; an empty string is written as nothing between the tabs, which
    // COPY reads as an empty text.
    if (v.isNull()) {
        m_buffer += "\\N";
        return;
    }
    if (v.typeId() == QMetaType::QString)
        appendText(m_buffer, *static_cast<const QString*>(v.constData()));
    else
        appendText(m_buffer, v.toString());
}

// The text as UTF-8 with COPY's escapes, written straight into the block: a
// cell is converted once, whatever its length.
void CopyStream::appendText(QByteArray& buffer, const QString& text)
{
    const qsizetype at = buffer.size();
    // A UTF-16 unit takes at most 3 bytes, an escaped ASCII character 2. For a, tab, ă the room is
    // 10 bytes: the loop writes 3, the buffer shrinks to them, and the codec part adds the 2 bytes
    // of ă.
    buffer.resize(at + text.size() * 3 + 1); // the most UTF-8 and escapes can take
    char* out = buffer.data() + at;
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = p + text.size();
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c >= 0x80)
            break;
        switch (c) {
        case '\\':
            *out++ = '\\';
            *out++ = '\\';
            break;
        case '\t':
            *out++ = '\\';
            *out++ = 't';
            break;
        case '\n':
            *out++ = '\\';
            *out++ = 'n';
            break;
        case '\r':
            *out++ = '\\';
            *out++ = 'r';
            break;
        default:
            *out++ = char(c);
        }
    }
    buffer.resize(out - buffer.constData());
    if (p == end)
        return;
    // past the first character beyond ASCII: the rest through the codec
    const QByteArray utf8 = QStringView(p, end).toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            buffer += "\\\\";
            break;
        case '\t':
            buffer += "\\t";
            break;
        case '\n':
            buffer += "\\n";
            break;
        case '\r':
            buffer += "\\r";
            break;
        default:
            buffer += c;
        }
    }
}

} // namespace yrk::importers
