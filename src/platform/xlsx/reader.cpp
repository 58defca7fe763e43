#include "platform/xlsx/reader.h"

#include "platform/xlsx/archive.h"
#include "platform/xlsx/sharedstrings.h"

#include <QDir>
#include <QHash>
#include <QTime>
#include <charconv>
#include <cmath>
#include <optional>

namespace yrk::xlsx {

namespace {

// A bad value as a message quotes it: a short prefix, whatever its length.
QString quoted(const QString& v)
{
    constexpr int kShown = 40;
    return v.size() <= kShown ? v : v.left(kShown) + QStringLiteral("...");
}

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

enum class DateKind { None, Date, DateTime, Time };

// What a number format makes of a number: the date and time letters count
// only outside quoted text, escaped characters and bracketed parts (colours,
// conditions, locales), except the elapsed-time brackets.
DateKind classifyFormatCode(const QString& code)
{
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return DateKind::None;
    bool hasDate = false, hasTime = false, hasMonthOrMinute = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            if (end < 0)
                break;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            if (inner == QLatin1String("h") || inner == QLatin1String("hh") || inner == QLatin1String("m")
                || inner == QLatin1String("mm") || inner == QLatin1String("s") || inner == QLatin1String("ss"))
                hasTime = true;
            i = end;
            continue;
        }
        if (c == u';')
            break; // the first section decides
        switch (c.toLower().unicode()) {
        case u'd':
        case u'y':
            hasDate = true;
            break;
        case u'h':
        case u's':
            hasTime = true;
            break;
        case u'm':
            hasMonthOrMinute = true;
            break;
        default:
            break;
        }
    }
    if (hasDate && hasTime)
        return DateKind::DateTime;
    if (hasDate)
        return DateKind::Date;
    if (hasTime)
        return DateKind::Time;
    if (hasMonthOrMinute)
        return DateKind::Date; // "mmm", "mmmm yyyy" without the year letter
    return DateKind::None;
}

DateKind classifyBuiltin(int id)
{
    switch (id) {
    case 14:
    case 15:
    case 16:
    case 17:
        return DateKind::Date;
    case 18:
    case 19:
    case 20:
    case 21:
    case 45:
    case 46:
    case 47:
        return DateKind::Time;
    case 22:
        return DateKind::DateTime;
    default:
        if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
            return DateKind::Date;
        return DateKind::None;
    }
}

QVariant serialToDate(double serial, DateKind kind, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0) // past 31.12.9999
        return QVariant(serial);
    const double days = std::floor(serial);
    qint64 ms = std::llround((serial - days) * 86400000.0);
    qint64 whole = qint64(days);
    if (ms >= 86400000) {
        ms -= 86400000;
        ++whole;
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
    if (kind == DateKind::Time && whole == 0)
        return QVariant(time);
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(whole);
    } else {
        // Excel counts a 29 February 1900 that never was.
        date = QDate(1899, 12, 30).addDays(whole < 61 ? whole + 1 : whole);
    }
    if (kind == DateKind::Date && ms == 0)
        return QVariant(date);
    return QVariant(QDateTime(date, time));
}

QString joinPath(const QString& baseDir, const QString& target)
{
    QString path = target.startsWith(u'/') ? target.mid(1) : baseDir + target;
    QStringList out;
    for (const QString& part : path.split(u'/')) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out << part;
    }
    return out.join(u'/');
}

QString dirOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString relsOf(const QString& part)
{
    return dirOf(part) + QLatin1String("_rels/") + part.mid(part.lastIndexOf(u'/') + 1) + QLatin1String(".rels");
}

// "B12" in any string of characters (the cells' references are read from the
// part's bytes, the defined names' from text).
char16_t unit(QChar c)
{
    return c.unicode();
}
char16_t unit(char c)
{
    return char16_t(uchar(c));
}

template <typename View> bool parseReference(View ref, int& row, int& column)
{
    auto at = [&](qsizetype i) { return unit(ref[i]); };
    auto isUpper = [](char16_t c) { return c >= u'A' && c <= u'Z'; };
    auto isLower = [](char16_t c) { return c >= u'a' && c <= u'z'; };
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && (isUpper(at(i)) || isLower(at(i)))) {
        col = col * 26 + ((isLower(at(i)) ? at(i) - u'a' + u'A' : at(i)) - u'A' + 1);
        if (col > kMaxColumns)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    qint64 r = 0;
    for (; i < ref.size(); ++i) {
        if (at(i) < u'0' || at(i) > u'9')
            return false;
        r = r * 10 + (at(i) - u'0');
        if (r > kMaxRows)
            return false;
    }
    if (r < 1)
        return false;
    row = int(r - 1);
    column = int(col - 1);
    return true;
}

bool parseCellReference(QByteArrayView ref, int& row, int& column)
{
    return parseReference(ref, row, column);
}

} // namespace

bool parseCellReference(QStringView ref, int& row, int& column)
{
    return parseReference(ref, row, column);
}

namespace {

// Blanks around a value are not part of it.
QByteArrayView trimmedBytes(QByteArrayView s)
{
    auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (!s.isEmpty() && blank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && blank(s.back()))
        s.chop(1);
    return s;
}

// A number or an index from the digits as they stand; the rarer forms (a
// sign, other blanks) are read as text. False when it is none.
template <typename T> bool readNumber(QByteArrayView digits, T& out)
{
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    if (r.ec == std::errc() && r.ptr == digits.data() + digits.size())
        return true;
    bool ok = false;
    const QString text = QString::fromUtf8(digits).trimmed();
    if constexpr (std::is_same_v<T, double>)
        out = text.toDouble(&ok);
    else
        out = text.toInt(&ok);
    return ok;
}

// A cell's reference for the messages: as written, or by its place.
struct CellRef {
    QByteArrayView written;
    int row = 0, column = 0;
    QString text() const
    {
        return written.isEmpty() ? QStringLiteral("R%1C%2").arg(row + 1).arg(column + 1) : QString::fromLatin1(written);
    }
};

// A text with "_xHHHH_" escapes, which only the text's characters resolve.
bool hasEscape(QByteArrayView s)
{
    const char* p = s.data();
    const char* const end = p + s.size();
    while ((p = static_cast<const char*>(std::memchr(p, '_', size_t(end - p)))) != nullptr) {
        if (++p < end && *p == 'x')
            return true;
    }
    return false;
}

} // namespace

void CellRows::clear()
{
    m_rows.clear();
    m_cells.clear();
    m_text.resize(0); // keeps its memory for the next rows
    m_values.clear();
}

QVariant CellRows::value(int r, int c) const
{
    const Cell& x = cell(r, c);
    switch (x.kind) {
    case Empty:
        return {};
    case Text:
        return QString::fromUtf8(m_text.constData() + x.at, x.size); // empty, not null, when empty
    case Number:
        return x.number;
    case Other:
        return m_values[size_t(x.at)];
    }
    return {};
}

QVariantList CellRows::values(int r) const
{
    QVariantList out;
    out.reserve(cells(r));
    for (int c = 0; c < cells(r); ++c)
        out.append(value(r, c));
    return out;
}

void CellRows::startRow(int number)
{
    m_rows.push_back({number, qsizetype(m_cells.size()), 0});
    m_last = -1;
    m_rowText = m_text.size();
    m_rowValues = m_values.size();
}

CellRows::Cell* CellRows::place(int column, bool valid)
{
    Row& r = m_rows.back();
    if (valid && column > m_last)
        m_last = column;
    if (column < r.count)
        return &m_cells[size_t(r.first + column)];
    if (!valid)
        return nullptr;                           // the columns past the last value are empty anyway
    m_cells.resize(size_t(r.first + column + 1)); // the columns skipped are empty
    r.count = column + 1;
    return &m_cells.back();
}

void CellRows::setText(int column, QByteArrayView utf8)
{
    const qsizetype at = m_text.size();
    m_text.append(utf8.data(), utf8.size());
    setTextFrom(column, at);
}

void CellRows::setTextFrom(int column, qsizetype at)
{
    *place(column, true) = {Text, 0, at, m_text.size() - at};
}

void CellRows::setNumber(int column, double d)
{
    *place(column, true) = {Number, d, 0, 0};
}

void CellRows::setValue(int column, const QVariant& v)
{
    if (!v.isValid()) {
        if (Cell* x = place(column, false))
            *x = Cell();
        return;
    }
    if (v.typeId() == QMetaType::Double) {
        setNumber(column, v.toDouble());
        return;
    }
    if (v.typeId() == QMetaType::QString) {
        // a text whose UTF-16 holds no surrogate reads back the same from
        // its UTF-8; a lone half of a pair would not, nor a null text, and
        // they stay values
        const QString& s = *static_cast<const QString*>(v.constData());
        if (!s.isNull() && std::none_of(s.cbegin(), s.cend(), [](QChar c) { return c.isSurrogate(); })) {
            setText(column, s.toUtf8());
            return;
        }
    }
    *place(column, true) = {Other, 0, qsizetype(m_values.size()), 0};
    m_values.push_back(v);
}

bool CellRows::endRow()
{
    if (m_last >= 0)
        return true;
    // nothing of the row is kept
    m_cells.resize(size_t(m_rows.back().first));
    m_rows.pop_back();
    m_text.resize(m_rowText);
    m_values.resize(m_rowValues);
    return false;
}

void CellRows::appendRows(const CellRows& other)
{
    const qsizetype cellBase = qsizetype(m_cells.size());
    const qsizetype textBase = m_text.size();
    const qsizetype valueBase = qsizetype(m_values.size());
    for (const Row& r : other.m_rows)
        m_rows.push_back({r.number, r.first + cellBase, r.count});
    m_cells.insert(m_cells.end(), other.m_cells.begin(), other.m_cells.end());
    for (auto it = m_cells.begin() + cellBase; it != m_cells.end(); ++it) {
        if (it->kind == Text)
            it->at += textBase;
        else if (it->kind == Other)
            it->at += valueBase;
    }
    m_text.append(other.m_text);
    m_values.insert(m_values.end(), other.m_values.begin(), other.m_values.end());
}

void CellRows::appendRow(int number, const QVariantList& values)
{
    startRow(number);
    for (int c = 0; c < values.size(); ++c)
        setValue(c, values[c]);
    // every value handed in is kept, the empty ones at its end too
    Row& r = m_rows.back();
    m_cells.resize(size_t(r.first + values.size()));
    r.count = int(values.size());
}

namespace {
} // namespace

struct Reader::Impl {
    std::optional<Archive> archive;
    QString path;
    struct Sheet {
        QString name;
        QString part;
    };
    std::vector<Sheet> sheets;
    SharedStrings sharedStrings;
    bool sharedStringsRead = false;
    SharedStringsAhead* sharedStringsAhead = nullptr; // while a sheet is read before its table; not owned
    QString sharedStringsPart;
    std::vector<DateKind> styleKinds; // by cellXfs index
    bool date1904 = false;
    int activeTab = 0; // the sheet the workbook opens on

    [[noreturn]] void malformed(const QString& why) const { archive->malformed(why); }

    // Id -> (type, resolved target) of a part's relationships.
    QHash<QString, QPair<QString, QString>> relationships(const QString& part) const
    {
        QHash<QString, QPair<QString, QString>> out;
        archive->scanStartTags(relsOf(part), false, "Relationships", [&](PartScanner& sc) {
            if (!sc.nameIs("Relationship") || sc.attribute("TargetMode") == QLatin1String("External"))
                return;
            out.insert(sc.attribute("Id"), {sc.attribute("Type"), joinPath(dirOf(part), sc.attribute("Target"))});
        });
        return out;
    }

    void readWorkbook()
    {
        QString workbookPart;
        for (const auto& [type, target] : relationships(QString())) // package relationships: _rels/.rels
            if (type.endsWith(QLatin1String("/officeDocument")))
                workbookPart = target;
        if (workbookPart.isEmpty())
            workbookPart = QStringLiteral("xl/workbook.xml");
        const auto rels = relationships(workbookPart);
        QString stylesPart;
        for (auto it = rels.cbegin(); it != rels.cend(); ++it) {
            if (it->first.endsWith(QLatin1String("/sharedStrings")))
                sharedStringsPart = it->second;
            else if (it->first.endsWith(QLatin1String("/styles")))
                stylesPart = it->second;
        }
        if (sharedStringsPart.isEmpty())
            sharedStringsPart = QStringLiteral("xl/sharedStrings.xml");

        bool seenView = false;
        archive->scanStartTags(workbookPart, true, "workbook", [&](PartScanner& sc) {
            if (sc.nameIs("workbookView")) {
                // the first view is the one a spreadsheet program opens
                bool ok = false;
                const int tab = sc.attribute("activeTab").toInt(&ok);
                if (ok && tab >= 0 && !seenView)
                    activeTab = tab;
                seenView = true;
            } else if (sc.nameIs("workbookPr")) {
                const QString v = sc.attribute("date1904");
                date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (sc.nameIs("sheet")) {
                // the relationship id is the attribute "id" of the
                // relationships' namespace, whatever its prefix
                const QString name = sc.attribute("name");
                const auto rel = rels.find(sc.attribute("id"));
                if (rel == rels.end())
                    malformed(QStringLiteral("foaia %1 nu are continut").arg(name));
                sheets.push_back({name, rel->second});
            }
        });
        if (activeTab >= int(sheets.size()))
            activeTab = 0;
        if (!stylesPart.isEmpty())
            readStyles(stylesPart);
    }

    void readStyles(const QString& part)
    {
        QHash<int, DateKind> custom;
        bool inCellFormats = false; // where the cells' styles are listed
        archive->walk(
            part, false, "styleSheet",
            [&](PartScanner& sc) {
                if (sc.nameIs("numFmt")) {
                    custom.insert(sc.attribute("numFmtId").toInt(), classifyFormatCode(sc.attribute("formatCode")));
                } else if (sc.nameIs("cellXfs")) {
                    inCellFormats = !sc.selfClosing();
                } else if (inCellFormats && sc.nameIs("xf")) {
                    const int id = sc.attribute("numFmtId").toInt();
                    styleKinds.push_back(custom.contains(id) ? custom.value(id) : classifyBuiltin(id));
                }
                return true;
            },
            [&](PartScanner& sc) {
                if (sc.nameIs("cellXfs"))
                    inCellFormats = false;
                return true;
            });
    }

    // Shared string I, waiting for the table where it is read meanwhile.
    bool hasSharedString(int i) const
    {
        return i >= 0 && (i < sharedStrings.size() || (sharedStringsAhead && sharedStringsAhead->has(i)));
    }

    // The value of a cell of type TYPE whose <v> holds TEXT (UTF-8, its
    // entities resolved; null when it has none), put in column COL of the
    // row being built: one set of rules, however the cell was written.
    // Numbers, shared-string indexes and texts are taken straight from the
    // bytes.
    void putValue(CellRows& out, int col, QByteArrayView type, QByteArrayView text, int style, const CellRef& ref) const
    {
        if (sameBytes(type, "inlineStr")) {
            out.setText(col, text);
            return;
        }
        if (text.isNull()) {
            out.setValue(col, QVariant());
            return;
        }
        const QByteArrayView digits = trimmedBytes(text);
        auto invalid = [&](const char* what) {
            malformed(QString::fromLatin1(what).arg(ref.text(), quoted(QString::fromUtf8(text))));
        };
        if (sameBytes(type, "s")) {
            int i = -1;
            if (!readNumber(digits, i) || !hasSharedString(i))
                invalid("celula %1 trimite la un text inexistent (%2)");
            const qsizetype at = out.textBuffer().size();
            if (sharedStrings.appendUtf8(i, out.textBuffer()))
                out.setTextFrom(col, at);
            else
                out.setValue(col, sharedStrings.at(i));
            return;
        }
        if (sameBytes(type, "str") || sameBytes(type, "e")) {
            if (hasEscape(text))
                out.setValue(col, decodeEscapes(QString::fromUtf8(text)));
            else
                out.setText(col, text);
            return;
        }
        if (sameBytes(type, "b")) {
            const QString t = QString::fromUtf8(text).trimmed();
            out.setValue(
                col, QVariant(t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0));
            return;
        }
        if (sameBytes(type, "d")) {
            const QString t = QString::fromUtf8(text).trimmed();
            if (t.contains(u'T')) {
                const QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
                if (dt.isValid()) {
                    out.setValue(col, dt);
                    return;
                }
            }
            const QDate dd = QDate::fromString(t, Qt::ISODate);
            if (dd.isValid()) {
                out.setValue(col, dd);
                return;
            }
            invalid("celula %1 are o data invalida (%2)");
        }
        if (digits.isEmpty()
            || (std::any_of(digits.begin(), digits.end(), [](char c) { return uchar(c) >= 0x80; })
                && QString::fromUtf8(digits).trimmed().isEmpty())) {
            out.setValue(col, QVariant());
            return;
        }
        double d = 0;
        // "inf" and "nan" read as numbers, but no cell of a sheet holds one
        if (!readNumber(digits, d) || !std::isfinite(d))
            invalid("celula %1 are un numar invalid (%2)");
        const DateKind kind =
            style >= 0 && size_t(style) < styleKinds.size() ? styleKinds[size_t(style)] : DateKind::None;
        if (kind != DateKind::None)
            out.setValue(col, serialToDate(d, kind, date1904));
        else
            out.setNumber(col, d);
    }

    // The text of a plain string item the scanner has just read, as
    // plainItemText() reads it, put in column COL.
    static void putPlainItem(CellRows& out, int col, PartScanner& sc)
    {
        QByteArray scratch;
        const QByteArrayView text = sc.textUtf8(scratch);
        // a text of fewer bytes than a cell may hold characters is never too
        // long; the escapes only its characters resolve
        if (!text.isEmpty() && text.size() <= kMaxCellChars && !hasEscape(text))
            out.setText(col, text);
        else
            out.setValue(col, plainItemText(sc));
    }

    // Reads the cell whose start tag the scanner has just read, at row
    // ROW, into its column of OUT; NEXT_COL is the column of a cell
    // without a reference.
    void readCell(PartScanner& sc, int row, int& nextCol, CellRows& out) const
    {
        // references, types and styles are ASCII: read in place (a copy:
        // the scanner's window moves on with the cell's content)
        static const std::array<QByteArrayView, 3> kCellAttributes{"r", "t", "s"};
        std::array<QByteArrayView, 3> attrs;
        sc.attributesBytes(kCellAttributes, attrs);
        char refBuf[24];
        const QByteArrayView refAttr = attrs[0];
        if (refAttr.size() >= qsizetype(sizeof refBuf))
            malformed(QStringLiteral("referinta de celula invalida (%1)").arg(QString::fromUtf8(refAttr.first(40))));
        std::memcpy(refBuf, refAttr.data(), size_t(refAttr.size()));
        CellRef ref{QByteArrayView(refBuf, refAttr.size()), row, nextCol};
        if (!ref.written.isEmpty() && !parseCellReference(ref.written, ref.row, ref.column))
            malformed(QStringLiteral("referinta de celula invalida (%1)").arg(QString::fromUtf8(ref.written)));
        ref.row = row; // the row's own number counts
        if (ref.column >= kMaxColumns)
            malformed(QStringLiteral("prea multe coloane"));
        nextCol = ref.column + 1;
        const int col = ref.column;
        // the type is a short word ("s", "n", "str", "inlineStr")
        char typeBuf[16];
        const QByteArrayView typeAttr = attrs[1].first(std::min<qsizetype>(attrs[1].size(), qsizetype(sizeof typeBuf)));
        std::memcpy(typeBuf, typeAttr.data(), size_t(typeAttr.size()));
        const QByteArrayView type(typeBuf, typeAttr.size());
        const bool inlineType = sameBytes(type, "inlineStr");
        int style = -1;
        if (!attrs[2].isEmpty()
            && std::from_chars(attrs[2].data(), attrs[2].data() + attrs[2].size(), style).ec != std::errc())
            style = 0;

        QByteArray scratch;
        if (sc.selfClosing()) {
            // an inline string without its text is an empty text
            out.setValue(col, inlineType ? QVariant(QString()) : QVariant());
            return;
        }
        if (sc.plainContent("<v>", "</v></c>")) {
            // the usual cell, its value and its end read at once
            putValue(out, col, type, sc.textUtf8(scratch), style, ref);
            return;
        }
        if (sc.plainContent("<is><t>", "</t></is></c>")) {
            // an inline text under another type stands for an empty value
            if (inlineType)
                putPlainItem(out, col, sc);
            else
                out.setValue(col, QVariant());
            return;
        }
        // what the cell holds: the value of its <v>, its inline text
        std::optional<QByteArray> value;
        std::optional<QString> inlineText;
        for (PartScanner::Kind e = sc.next(); !(e == PartScanner::End && sc.nameIs("c")); e = sc.next()) {
            if (e == PartScanner::Eof)
                sc.incomplete();
            if (e != PartScanner::Start)
                continue;
            if (sc.nameIs("v")) {
                if (sc.selfClosing()) {
                    value = QByteArray("");
                    if (!inlineType)
                        putValue(out, col, type, *value, style, ref);
                    continue;
                }
                QByteArray text(""); // kept: the window moves on to the end tag
                PartScanner::Kind t = sc.next();
                if (t == PartScanner::Text) {
                    text = sc.textUtf8(scratch).toByteArray();
                    t = sc.next();
                }
                if (t != PartScanner::End || !sc.nameIs("v"))
                    malformed(QStringLiteral("celula %1 are o valoare invalida").arg(ref.text()));
                // the value is read at once, as it stands at this place
                value = text;
                if (!inlineType)
                    putValue(out, col, type, *value, style, ref);
            } else if (sc.nameIs("is")) {
                inlineText = sc.selfClosing() ? QString() : readStringItem(sc, "is");
            } else {
                sc.skipElement(); // formulas, extensions
            }
        }
        if (inlineType) {
            if (inlineText)
                out.setValue(col, QVariant(*inlineText));
            else if (value)
                out.setText(col, *value);
            else
                out.setValue(col, QVariant(QString()));
        } else if (!value) {
            out.setValue(col, QVariant());
        }
    }

    // The rows of a sheet, read once through the scanner, each handed on as
    // the only row of a CellRows. A table of shared strings not yet read is
    // read meanwhile on a thread of its own.
    void forEachCells(int index, const std::function<bool(const CellRows&)>& onRow)
    {
        if (index < 0 || size_t(index) >= sheets.size())
            throw Error(QStringLiteral("Fisierul %1 nu are foaia numarul %2")
                            .arg(QDir::toNativeSeparators(path))
                            .arg(index + 1));
        std::optional<SharedStringsAhead> ahead;
        if (!sharedStringsRead) {
            sharedStrings = SharedStrings(); // what an interrupted reading left
            ahead.emplace(path, sharedStringsPart, sharedStrings);
        }
        sharedStringsAhead = ahead ? &*ahead : nullptr;
        struct Clear {
            SharedStringsAhead*& ahead;
            ~Clear() { ahead = nullptr; }
        } clear{sharedStringsAhead};

        int nextRow = 0;
        int currentRow = -1;
        int nextCol = 0;
        CellRows cells; // the row being read, its memory kept from row to row
        // Hands the cells read for a row on as one row ending at its last
        // non-empty cell (an empty row is not handed on) and starts the next.
        auto flush = [&]() -> bool {
            if (currentRow < 0)
                return true;
            currentRow = -1;
            return !cells.endRow() || onRow(cells);
        };
        auto start = [&](int row) {
            currentRow = row;
            cells.clear();
            cells.startRow(row);
        };
        bool inSheetData = false;
        const bool ended = archive->walk(
            sheets[size_t(index)].part, true, "worksheet",
            [&](PartScanner& sc) {
                if (sc.nameIs("sheetData")) {
                    inSheetData = !sc.selfClosing();
                } else if (!inSheetData) {
                } else if (sc.nameIs("row")) {
                    const QString r = sc.attribute("r");
                    int row = nextRow;
                    if (!r.isEmpty()) {
                        bool ok = false;
                        row = r.toInt(&ok) - 1;
                        if (!ok || row < 0 || row >= kMaxRows)
                            malformed(QStringLiteral("numar de rand invalid (%1)").arg(r));
                    }
                    if (row >= kMaxRows)
                        malformed(QStringLiteral("prea multe randuri"));
                    if (currentRow >= 0 && !flush()) // a row left open by the one before
                        return false;
                    start(row);
                    nextRow = row + 1;
                    nextCol = 0;
                    return !sc.selfClosing() || flush();
                } else if (sc.nameIs("c")) {
                    if (currentRow < 0) { // a cell outside any row: take it as its own row
                        start(nextRow++);
                        nextCol = 0;
                    }
                    readCell(sc, currentRow, nextCol, cells);
                } else {
                    sc.skipElement();
                }
                return true;
            },
            [&](PartScanner& sc) {
                if (sc.nameIs("row"))
                    return flush();
                if (sc.nameIs("sheetData"))
                    inSheetData = false;
                return true;
            });
        if (ended)
            flush();
        if (ahead)
            ahead->finish();
        sharedStringsRead = true;
    }

    void forEachRow(int index, const std::function<bool(int, const QVariantList&)>& onRow)
    {
        forEachCells(index, [&](const CellRows& cells) { return onRow(cells.rowNumber(0), cells.values(0)); });
    }
};

Reader::Reader(const QString& path) : d(std::make_unique<Impl>()), m_path(path)
{
    d->path = path;
    d->archive.emplace(path);
    d->readWorkbook();
    if (d->sheets.empty())
        d->malformed(QStringLiteral("registrul nu are nicio foaie"));
}

Reader::~Reader() = default;

QStringList Reader::sheetNames() const
{
    QStringList names;
    for (const auto& s : d->sheets)
        names << s.name;
    return names;
}

int Reader::activeSheet() const
{
    return d->activeTab;
}

int Reader::sheetIndex(const QString& name) const
{
    for (size_t i = 0; i < d->sheets.size(); ++i)
        if (d->sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void Reader::forEachRow(int index, const std::function<bool(int, const QVariantList&)>& onRow) const
{
    d->forEachRow(index, onRow);
}

void Reader::forEachCells(int index, const std::function<bool(const CellRows&)>& onRow) const
{
    d->forEachCells(index, onRow);
}

std::vector<QVariantList> Reader::readSheet(int index) const
{
    std::vector<QVariantList> rows;
    d->forEachRow(index, [&](int row, const QVariantList& cells) {
        if (size_t(row) < rows.size()) {
            // Rows out of order: merge into the row already read.
            QVariantList& have = rows[size_t(row)];
            for (qsizetype c = 0; c < cells.size(); ++c) {
                if (!cells[c].isValid())
                    continue;
                if (c >= have.size())
                    have.resize(c + 1);
                have[c] = cells[c];
            }
            return true;
        }
        rows.resize(size_t(row));
        rows.push_back(cells);
        return true;
    });
    return rows;
}

std::vector<QVariantList> Reader::readSheet(const QString& name) const
{
    const int i = sheetIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Fisierul %1 nu are foaia %2").arg(QDir::toNativeSeparators(m_path), name));
    return readSheet(i);
}

std::vector<QVariantList> Reader::readFirstSheet(const QString& path)
{
    Reader r(path);
    return r.readSheet(0);
}

} // namespace yrk::xlsx
