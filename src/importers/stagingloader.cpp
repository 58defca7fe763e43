#include "stagingloader.h"

#include "copystream.h"
#include "sheetsource.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/sessiontable.h"
#include "platform/xlsx/reader.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <libpq-fe.h>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace yrk::importers {

namespace {

QString cellName(int row, int column)
{
    return columnLetter(column) + QString::number(row + 1);
}

// A text a program writes for a number that is not finite, as the common
// runtimes spell it: "NaN", "nan", "Infinity", "-inf", "Inf", "1.#INF",
// "-nan", "∞". No such text is an amount of a supplier's file; staged, it
// would stop the generation later, far from the line that holds it. The
// spellings are told apart by their case: "INF" alone is the infant's code of
// the travel statements and "Nan" a name, and both stay texts.
bool nonFiniteText(QStringView s)
{
    s = s.trimmed();
    if (s.isEmpty() || s.size() > 16)
        return false;
    // most texts are told at their first character, without the expression
    const qsizetype i = s.front() == u'+' || s.front() == u'-' ? 1 : 0;
    if (i == s.size())
        return false;
    switch (s[i].unicode()) {
    case u'n':
    case u'N':
    case u'i':
    case u'I':
    case u'\u221E':
        break;
    case u'1':
        if (s.size() > i + 2 && s[i + 1] == u'.' && s[i + 2] == u'#')
            break;
        return false;
    default:
        return false;
    }
    static const QRegularExpression re(QStringLiteral(
        u"^(?:[+-]?(?:nan|NaN|NAN|inf|Inf|infinity|Infinity|INFINITY|\u221E|1\\.#(?:INF|QNAN|SNAN|IND)0*)|[+-]INF)$"));
    return re.match(s.toString()).hasMatch();
}

// The same for a text as UTF-8, cheap for the texts that cannot be one.
bool nonFiniteUtf8(QByteArrayView s)
{
    if (s.isEmpty() || s.size() > 24)
        return false;
    qsizetype i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '+' || s[i] == '-'))
        ++i;
    if (i == s.size())
        return false;
    switch (s[i]) {
    case 'n':
    case 'N':
    case 'i':
    case 'I':
    case '1':
    case '\xE2':
        return nonFiniteText(QString::fromUtf8(s));
    default:
        return false;
    }
}

// Refuses a file at the line and column of a value that is no finite
// number; `name` is the staging column's, when it has one.
[[noreturn]] void refuseNonFinite(long line, int column, const QString& name, const QString& text)
{
    const QString where = name.isEmpty() ? QStringLiteral("Linia %1, coloana %2").arg(line).arg(column)
                                         : QStringLiteral("Linia %1, coloana %2 (%3)").arg(line).arg(column).arg(name);
    throw db::UserError(QStringLiteral("%1: %2 nu este un numar finit!").arg(where, text.trimmed()));
}

// The values of one staged row: a column `rand` holds a whole TAB-separated
// line, whose pieces are its columns.
void refuseNonFiniteRow(long line, const QStringList& columns, const std::vector<QVariant>& row)
{
    for (size_t c = 0; c < row.size(); ++c) {
        if (row[c].isNull())
            continue;
        const QString v = row[c].toString();
        const QString name = columns.value(int(c));
        if (name == QLatin1String("rand")) {
            int piece = 0;
            for (const QStringView p : QStringView(v).split(u'\t')) {
                ++piece;
                if (nonFiniteText(p))
                    refuseNonFinite(line, piece, QString(), p.toString());
            }
        } else if (nonFiniteText(v)) {
            refuseNonFinite(line, int(c) + 1, name, v);
        }
    }
}

// The shortest text that reads back as D, into BUF, when it is the text
// plainDecimal() gives (its length), else 0.
qsizetype shortestDecimal(double d, char (&buf)[32])
{
    if (d == 0) {
        buf[0] = '0';
        return 1;
    }
    if (!std::isfinite(d))
        return 0;
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    if (r.ec == std::errc()) {
        const std::string_view shortest(buf, size_t(r.ptr - buf));
        if (shortest.find('e') == std::string_view::npos) {
            int digits = 0;
            bool leading = true;
            for (const char c : shortest) {
                if (c < '0' || c > '9')
                    continue;
                if (leading && c == '0')
                    continue;
                leading = false;
                ++digits;
            }
            // "1200" counts its zeros as digits too: only the shortest form
            // with at most 15 of them is the sheet's own
            if (digits <= 15)
                return qsizetype(shortest.size());
        }
    }
    return 0;
}

// A number as the sheet shows it in its General format: at most 15
// significant digits, never in exponent form, no trailing zeros. The
// shortest text that reads back as the number is that text whenever it
// needs no more than 15 digits and no exponent, as the numbers of a sheet
// mostly do.
QString plainDecimal(double d)
{
    char buf[32];
    if (const qsizetype n = shortestDecimal(d, buf))
        return QString::fromLatin1(buf, n);
    if (!std::isfinite(d))
        return QString::number(d);
    const int digits = int(std::floor(std::log10(std::fabs(d)))) + 1;
    QString s = QString::number(d, 'f', std::clamp(15 - digits, 0, 330));
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// "dd.mm.yyyy", written digit by digit into OUT (a sheet of dates has one per
// line); false for a year of other than four digits.
template <typename Char> bool dayDigits(const QDate& d, Char (&out)[10])
{
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return false;
    auto two = [&](int at, int v) {
        out[at] = Char('0' + v / 10);
        out[at + 1] = Char('0' + v % 10);
    };
    two(0, day);
    out[2] = Char('.');
    two(3, month);
    out[5] = Char('.');
    two(6, year / 100);
    two(8, year % 100);
    return true;
}

QString dayText(const QDate& d)
{
    char16_t out[10];
    if (!dayDigits(d, out))
        return d.toString(QStringLiteral("dd.MM.yyyy"));
    return QString(reinterpret_cast<const QChar*>(out), 10);
}

// The rows of a sheet handed from the thread that reads the file to the one
// that loads them, in batches, a few batches at the most: reading a workbook
// (unzipping, scanning the cells) and sending the rows to the server then go
// on side by side. The connection is used by the loading thread alone. A
// batch's cells are a few blocks of memory, not one per cell, and a batch
// loaded goes back to the reader to be filled again: the two threads do not
// allocate and free each other's memory at every cell.
class RowQueue {
public:
    using Batch = xlsx::CellRows;

    // The reader's side: false when the loader has stopped.
    bool push(Batch&& batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_batches.size() < kBatches || m_cancelled; });
        if (m_cancelled)
            return false;
        m_batches.push_back(std::move(batch));
        lock.unlock();
        m_changed.notify_all();
        return true;
    }
    // The reader is done, with the error that stopped it, if any.
    void close(std::exception_ptr error)
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            m_error = std::move(error);
        }
        m_changed.notify_all();
    }
    // The loader's side: false at the end; raises the reader's error.
    bool pop(Batch& batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_batches.empty() || m_closed; });
        if (m_batches.empty()) {
            if (m_error)
                std::rethrow_exception(m_error);
            return false;
        }
        batch = std::move(m_batches.front());
        m_batches.pop_front();
        lock.unlock();
        m_changed.notify_all();
        return true;
    }
    // The loader's side: a batch loaded, to be filled again.
    void giveBack(Batch&& batch)
    {
        batch.clear();
        std::lock_guard lock(m_mutex);
        if (m_spare.size() < kBatches)
            m_spare.push_back(std::move(batch));
    }
    // The reader's side: an empty batch, one given back when there is one.
    Batch spare()
    {
        std::lock_guard lock(m_mutex);
        if (m_spare.empty())
            return {};
        Batch b = std::move(m_spare.back());
        m_spare.pop_back();
        return b;
    }
    void cancel()
    {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_changed.notify_all();
    }

    static constexpr size_t kRowsPerBatch = 256;

private:
    static constexpr size_t kBatches = 8;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_batches;
    std::vector<Batch> m_spare;
    bool m_closed = false;
    bool m_cancelled = false;
    std::exception_ptr m_error;
};

// Runs the reading of SOURCE on a thread of its own for as long as it
// lives; leaving early (an error of the loader) stops the reader and waits
// for it.
class SheetReaderThread {
public:
    SheetReaderThread(SheetSource& source, RowQueue& queue)
        : m_queue(queue), m_thread([&source, &queue] {
              std::exception_ptr error;
              try {
                  RowQueue::Batch batch;
                  bool open = true;
                  source.forEachCells([&](const xlsx::CellRows& cells) {
                      batch.appendRows(cells);
                      if (size_t(batch.rows()) < RowQueue::kRowsPerBatch)
                          return true;
                      open = queue.push(std::move(batch));
                      batch = queue.spare();
                      return open;
                  });
                  if (open && batch.rows() > 0)
                      queue.push(std::move(batch));
              } catch (...) {
                  error = std::current_exception();
              }
              queue.close(error);
          })
    {
    }
    ~SheetReaderThread()
    {
        m_queue.cancel();
        m_thread.join();
    }

private:
    RowQueue& m_queue;
    std::thread m_thread;
};

} // namespace

QVariant stagedText(const QVariant& cell)
{
    if (cell.isNull())
        return {};
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return plainDecimal(cell.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return cell.toString();
    case QMetaType::Bool:
        return cell.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDate:
        return dayText(cell.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = cell.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dayText(dt.date());
        return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case QMetaType::QTime:
        return cell.toTime().toString(QStringLiteral("hh:mm:ss"));
    default: {
        const QString s = cell.toString();
        if (s.isEmpty())
            return {};
        return s;
    }
    }
}

void emptyStaging(db::Connection& conn, const StagingTable& table)
{
    const QString own =
        (table.temporary ? QStringLiteral("pg_temp.") : QString()) + conn.quoteIdentifier(table.name.toLower());
    if (conn.scalar(QStringLiteral("select to_regclass(:t) is not null"), db::Params{{QStringLiteral("t"), own}})
            .toBool())
        conn.exec(QStringLiteral("delete from ") + own);
}

StagingLoad StagingLoader::load(db::Connection& conn, const StagingTable& table, SheetSource& source)
{
    StagingLoad result;
    std::optional<db::Transaction> tx;
    std::optional<CopyStream> copy;
    int lastRow = 0;
    std::vector<QVariant> values;
    bool header = false;

    auto checkText = [](int row, int column, const QString& s) {
        if (s.size() > kMaxCellChars)
            throw db::UserError(QStringLiteral("Celula %1 are %2 caractere; o celula poate avea cel mult %3!")
                                    .arg(cellName(row, column))
                                    .arg(s.size())
                                    .arg(kMaxCellChars));
        if (s.contains(QChar(0)))
            throw db::UserError(QStringLiteral("Celula %1 contine caractere nepermise!").arg(cellName(row, column)));
    };
    auto check = [&](int row, int column, const QVariant& staged) {
        if (!staged.isNull())
            checkText(row, column, staged.toString());
    };
    // A data cell: also no text of a number that is not finite.
    auto checkCell = [&](int row, int column, const QVariant& staged) {
        if (staged.isNull())
            return;
        const QString s = staged.toString();
        checkText(row, column, s);
        if (nonFiniteText(s))
            refuseNonFinite(row + 1, column + 1, result.columns.value(column), s);
    };
    // The same for a text as UTF-8: its length counted as the characters
    // of the text (a byte apiece but for the continuation bytes; a
    // character past the basic plane counts twice, as in the text).
    auto checkUtf8 = [&](int row, int column, QByteArrayView s) {
        if (s.size() > kMaxCellChars) {
            qsizetype chars = 0;
            for (const char c : s)
                chars += (uchar(c) & 0xC0) != 0x80 ? (uchar(c) >= 0xF0 ? 2 : 1) : 0;
            if (chars > kMaxCellChars)
                throw db::UserError(QStringLiteral("Celula %1 are %2 caractere; o celula poate avea cel mult %3!")
                                        .arg(cellName(row, column))
                                        .arg(chars)
                                        .arg(kMaxCellChars));
        }
        if (std::memchr(s.data(), 0, size_t(s.size())))
            throw db::UserError(QStringLiteral("Celula %1 contine caractere nepermise!").arg(cellName(row, column)));
    };

    auto emitRow = [&](const std::vector<QVariant>& row) {
        copy->addRow(row);
        ++result.rows;
        if (onPreviewRow && result.rows <= previewRows) {
            QVariantList l;
            for (const QVariant& v : row)
                l << v;
            onPreviewRow(l);
        }
        if (progress && progressEvery > 0 && result.rows % progressEvery == 0)
            progress(result.rows);
    };

    auto onRow = [&](const xlsx::CellRows& batch, int r) {
        const int row = batch.rowNumber(r);
        const int width = batch.cells(r);
        if (!header) {
            const QVariantList cells = batch.values(r);
            header = true;
            // The header is the sheet's first row: a sheet whose first filled
            // row comes later has an empty header.
            result.columns = columnNames(row == 0 ? cells : QVariantList(), table.variant);
            for (int c = 0; c < result.columns.size(); ++c)
                check(0, c, cells.value(c));
            if (onHeader)
                onHeader(result.columns);
            QStringList defs;
            for (const QString& c : result.columns)
                defs << conn.quoteIdentifier(c) + QStringLiteral(" text");
            // The staging tables are read by their unquoted (lower-case) names.
            tx.emplace(conn);
            QString name;
            if (table.temporary) {
                name = db::replaceSessionTable(conn, table.name, defs.join(u','));
            } else {
                name = conn.quoteIdentifier(table.name.toLower());
                conn.exec(QStringLiteral("drop table if exists ") + name);
                conn.exec(QStringLiteral("create table ") + name + u'(' + defs.join(u',') + u')');
            }
            QStringList cols;
            for (const QString& c : result.columns)
                cols << conn.quoteIdentifier(c);
            copy.emplace(conn,
                         QStringLiteral("copy ") + name + u'(' + cols.join(u',') + QStringLiteral(") from stdin"));
            values.assign(size_t(result.columns.size()), QVariant());
            lastRow = 0;
            return true;
        }
        // A row the sheet does not hold at all is a row of empty cells.
        if (row > lastRow + 1) {
            const std::vector<QVariant> empty(values.size());
            for (int gap = lastRow + 1; gap < row; ++gap)
                emitRow(empty);
        }
        lastRow = row;
        if (onPreviewRow && result.rows < previewRows) {
            for (int c = 0; c < int(values.size()); ++c) {
                QVariant v = stagedText(c < width ? batch.value(r, c) : QVariant());
                checkCell(row, c, v);
                values[size_t(c)] = std::move(v);
            }
            emitRow(values);
            return true;
        }
        // Past the preview, each value goes straight into the COPY block, in
        // the text stagedText() gives it: texts as the bytes the sheet holds,
        // numbers and dates as their digits, without a value of each.
        const int n = int(values.size());
        char plain[32];
        qsizetype plainSize = 0;
        for (int c = 0; c < n; ++c) {
            const xlsx::CellRows::Kind kind = c < width ? batch.kind(r, c) : xlsx::CellRows::Empty;
            if (kind == xlsx::CellRows::Empty) {
                copy->addNullField();
            } else if (kind == xlsx::CellRows::Text) {
                const QByteArrayView s = batch.text(r, c);
                if (s.isEmpty()) {
                    copy->addNullField();
                } else {
                    checkUtf8(row, c, s);
                    if (nonFiniteUtf8(s))
                        refuseNonFinite(row + 1, c + 1, result.columns.value(c), QString::fromUtf8(s));
                    copy->addUtf8Field(s);
                }
            } else if (kind == xlsx::CellRows::Number && (plainSize = shortestDecimal(batch.number(r, c), plain)) > 0) {
                copy->addPlainField(plain, plainSize);
            } else {
                const QVariant cell = batch.value(r, c);
                if (char day[10];
                    cell.typeId() == QMetaType::QDate && dayDigits(*static_cast<const QDate*>(cell.constData()), day)) {
                    copy->addPlainField(day, 10);
                    continue;
                }
                const QVariant v = stagedText(cell);
                checkCell(row, c, v);
                if (v.isNull())
                    copy->addNullField();
                else
                    copy->addField(v.toString());
            }
        }
        copy->endRow();
        ++result.rows;
        if (progress && progressEvery > 0 && result.rows % progressEvery == 0)
            progress(result.rows);
        return true;
    };
    {
        RowQueue queue;
        SheetReaderThread reader(source, queue);
        RowQueue::Batch batch;
        while (queue.pop(batch)) {
            for (int r = 0; r < batch.rows(); ++r)
                onRow(batch, r);
            queue.giveBack(std::move(batch));
        }
    }
    if (!header)
        columnNames({}, table.variant); // an empty file: refused like an empty header
    copy->finish();
    copy.reset();
    tx->commit();
    if (progress)
        progress(result.rows);
    return result;
}

long stageRows(db::Connection& conn, const QString& table, const QStringList& columns,
               const std::vector<std::vector<QVariant>>& rows, long firstLine)
{
    // checked whole before the table is touched
    for (size_t i = 0; i < rows.size(); ++i)
        refuseNonFiniteRow(firstLine + long(i), columns, rows[i]);
    QStringList defs;
    QStringList cols;
    for (const QString& c : columns) {
        defs << conn.quoteIdentifier(c) + QStringLiteral(" text");
        cols << conn.quoteIdentifier(c);
    }
    db::Transaction tx(conn);
    const QString name = db::replaceSessionTable(conn, table, defs.join(u','));
    long n = 0;
    {
        CopyStream copy(conn, QStringLiteral("copy ") + name + u'(' + cols.join(u',') + QStringLiteral(") from stdin"));
        for (const auto& r : rows)
            copy.addRow(r);
        n = copy.finish();
    }
    tx.commit();
    return n;
}

long stageLines(db::Connection& conn, const QString& table, const QStringList& lines, long firstLine,
                const QString& columns)
{
    static const QStringList rand = {QStringLiteral("rand")};
    std::vector<QVariant> one(1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        one[0] = lines.at(i);
        refuseNonFiniteRow(firstLine + long(i), rand, one);
    }
    const QString own = db::replaceSessionTable(conn, table, columns);
    CopyStream copy(conn, QStringLiteral("copy ") + own + QStringLiteral("(rand) from stdin"));
    std::vector<QVariant> row(1);
    for (const QString& line : lines) {
        row[0] = line;
        copy.addRow(row);
    }
    return copy.finish();
}

} // namespace yrk::importers
