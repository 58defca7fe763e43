/*
 * Turns a report layout, its data connections and its parameters into a flat list of blocks
 * (titles, lines, table rows, sums, page breaks) that refer to their table by number. Builder
 * walks the body sections in order; a section prints its rows either as records or as a table, and
 * a row may in turn print a detail section with the rows linked to it. Texts are expanded against
 * a stack of the rows being printed, so the stack must hold the right row before a text is
 * expanded. Column widths are worked out last, from the finished rows. The free functions at the
 * end format values and split the columns of amounts by key.
 */
#include "platform/report/reportengine.h"

#include "platform/report/reportproject.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <optional>

namespace yrk::report {

namespace {

// Stand-ins for the page number and count inside an expanded page footer,
// filled in when the pages are known.
constexpr QChar kPageMark(0xE000);
// Both marks lie in Unicode's private use area, so ordinary footer text does not contain them and
// pageFooterText() can replace them blindly.
constexpr QChar kPagesMark(0xE001);

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Goes by the type the value is stored in. Text made of digits is not a number here: it is not
// added to sums and does not align its column to the right.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isIntegral(const QVariant& v)
{
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// Digits of |value| with a decimal comma and dots between thousands.
QString formatNumber(double value, bool grouping, int minDecimals, int maxDecimals)
{
    // With two to six decimals, 1234.5 becomes "1234.500000", loses its zeros down to "50" and
    // prints as "1.234,50". NaN and infinity print as nothing.
    if (std::isnan(value) || std::isinf(value))
        return {};
    const QString s = QString::number(std::fabs(value), 'f', maxDecimals);
    const qsizetype dot = s.indexOf(u'.');
    QString intPart = dot < 0 ? s : s.left(dot);
    QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    while (frac.size() > minDecimals && frac.endsWith(u'0'))
        frac.chop(1);
    // A value that rounds to zero is printed without a sign.
    bool nonZero = false;
    for (const QChar c : s) {
        if (c >= u'1' && c <= u'9') {
            nonZero = true;
            break;
        }
    }
    if (grouping) {
        // Works from the right, so the positions still to come are not shifted by the dots already
        // put in: 1234567 gets a dot at 4, then at 1, giving "1.234.567".
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u'.');
    }
    QString out;
    out.reserve(intPart.size() + frac.size() + 2);
    if (value < 0 && nonZero)
        out += u'-';
    out += intPart;
    if (!frac.isEmpty())
        out += u',' + frac;
    return out;
}

// A number mask taken apart: the text around the digits, whether thousands are separated, and the
// least and most decimals to print.
struct NumberMask {
    QString prefix;
    QString suffix;
    bool grouping = false;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// The mask's digit part is the run of '#', '0', ',' and '.'; whatever stands
// before or after it is printed as it is.
NumberMask parseMask(const QString& mask)
{
    // "#,##0.00## Lei" gives grouping, at least two and at most four decimals, and the suffix "
    // Lei". The digit part has to start with '#' or '0'; a comma or dot before that belongs to the
    // prefix.
    NumberMask m;
    qsizetype start = 0;
    while (start < mask.size() && mask[start] != u'#' && mask[start] != u'0')
        ++start;
    if (start == mask.size()) {
        m.prefix = mask;
        return m;
    }
    qsizetype end = start;
    while (end < mask.size() && QStringLiteral("#0,.").contains(mask[end]))
        ++end;
    const QString digits = mask.mid(start, end - start);
    const qsizetype dot = digits.indexOf(u'.');
    const QString intMask = dot < 0 ? digits : digits.left(dot);
    const QString fracMask = dot < 0 ? QString() : digits.mid(dot + 1);
    m.prefix = mask.left(start);
    m.suffix = mask.mid(end);
    m.grouping = intMask.contains(u',');
    m.minDecimals = int(fracMask.count(u'0'));
    m.maxDecimals = m.minDecimals + int(fracMask.count(u'#'));
    return m;
}

QString formatWithMask(double value, const QString& mask)
{
    // Masks repeat for each cell of a column, so a mask is parsed once per thread and looked up
    // afterwards.
    thread_local QHash<QString, NumberMask> cache;
    auto it = cache.find(mask);
    if (it == cache.end())
        it = cache.insert(mask, parseMask(mask));
    const NumberMask& m = it.value();
    return m.prefix + formatNumber(value, m.grouping, m.minDecimals, m.maxDecimals) + m.suffix;
}

// A row being printed: the connection it came from, as the layout names it, and its number in that
// connection's data.
struct Context {
    QString connection;
    const ReportData* data = nullptr;
    int row = -1;
};

// Holds its inputs by reference, so they must outlive it. build() moves the result out at the end,
// so one Builder serves one report.
class Builder {
public:
    Builder(const ReportLayout& layout, const DataConnections& data, const ReportParams& params)
        : m_layout(layout), m_data(data), m_params(params)
    {
    }

    RenderedReport build()
    {
        m_out.name = m_layout.name;
        m_out.page = m_layout.page;
        m_out.fontSize = m_layout.fontSize;
        if (!m_layout.title.isEmpty()) {
            // No row is on the stack yet, so in the title and header "{conn.field}" reads the
            // first row of that connection, while a plain name can only be a parameter.
            m_out.title = expand(m_layout.title);
            add(RenderedBlock::Title, m_out.title);
        }
        for (const QString& line : m_layout.header)
            addLine(expand(line));
        if (!m_layout.header.isEmpty())
            add(RenderedBlock::Gap);
        for (const ReportSection& section : m_layout.body) {
            const ReportData& data = connection(section.connection);
            // Sections take a list of row numbers rather than the whole data, so that the same
            // code prints a body section with all its rows and a detail with just the linked ones.
            QList<int> rows;
            rows.reserve(data.rowCount());
            for (int r = 0; r < data.rowCount(); ++r)
                rows.append(r);
            emitSection(section, data, rows);
        }
        if (!m_layout.footer.isEmpty()) {
            add(RenderedBlock::Gap);
            for (const QString& line : m_layout.footer)
                addLine(expand(line));
        }
        // The number of pages is not known here, so the footer keeps marks in place of the page
        // numbers until pageFooterText() fills them in.
        m_out.pageFooter = expand(m_layout.pageFooter, true);
        sizeColumns();
        // The move is spelled out because m_out is a member, which a plain return would copy.
        return std::move(m_out);
    }

private:
    // ------------------------------------------------------------ lookups

    const ReportData& connection(const QString& name) const
    {
        // Names compare without regard to case, so the key of the container cannot be looked up
        // directly. A closed connection and an absent one fail with different messages.
        for (auto it = m_data.begin(); it != m_data.end(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                if (!it.value().isOpen()) {
                    throw ReportError(QStringLiteral("Raportul \"%1\": setul de date al conexiunii \"%2\" nu este "
                                                     "deschis.")
                                          .arg(m_layout.name, name));
                }
                return it.value();
            }
        }
        throw ReportError(QStringLiteral("Raportul \"%1\" foloseste conexiunea de date \"%2\", care nu a fost data.")
                              .arg(m_layout.name, name));
    }

    // Raises an error for a missing field instead of giving -1, which ReportData::value() would
    // turn into an empty cell without notice.
    int column(const ReportData& data, const QString& connectionName, const QString& field) const
    {
        const int c = data.columnIndex(field);
        if (c < 0) {
            throw ReportError(QStringLiteral("Raportul \"%1\": conexiunea de date \"%2\" nu are campul \"%3\".")
                                  .arg(m_layout.name, connectionName, field));
        }
        return c;
    }

    // An absent parameter gives nullopt, which the caller can tell from one given as empty text.
    std::optional<QString> param(const QString& name) const
    {
        for (const auto& [key, value] : m_params) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return std::nullopt;
    }

    QString placeholder(const QString& token, bool pageFooter) const
    {
        // Only the first colon splits the token, so the format may hold colons of its own:
        // "ora:HH:mm" is the name "ora" with the format "HH:mm".
        const qsizetype colon = token.indexOf(u':');
        const QString name = (colon < 0 ? token : token.left(colon)).trimmed();
        const QString format = colon < 0 ? QString() : token.mid(colon + 1);
        if (pageFooter && name.compare(QLatin1String("Pagina"), Qt::CaseInsensitive) == 0)
            return QString(kPageMark);
        if (pageFooter && name.compare(QLatin1String("Pagini"), Qt::CaseInsensitive) == 0)
            return QString(kPagesMark);

        const qsizetype dot = name.indexOf(u'.');
        if (dot > 0) {
            const QString conn = name.left(dot);
            const QString field = name.mid(dot + 1);
            // Searched from the innermost row outwards, so a detail line can name its master's
            // connection and read the master row it is printed under.
            for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
                if (it->connection.compare(conn, Qt::CaseInsensitive) == 0)
                    return formatValue(it->data->value(it->row, column(*it->data, conn, field)), format);
            }
            const ReportData& data = connection(conn);
            // The field is checked before the row count, so a wrong field name fails even when the
            // connection has no rows. With rows, the first one is read.
            const int c = column(data, conn, field);
            return data.rowCount() > 0 ? formatValue(data.value(0, c), format) : QString();
        }
        // A plain name goes to the innermost row that has such a column, even if its value there
        // is null, then to the parameters. Unlike a dotted name, an unknown one prints as nothing.
        // The format is not applied to a parameter, which is text already.
        for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
            const int c = it->data->columnIndex(name);
            if (c >= 0)
                return formatValue(it->data->value(it->row, c), format);
        }
        return param(name).value_or(QString());
    }

    QString expand(const QString& text, bool pageFooter = false) const
    {
        if (!text.contains(u'{') && !text.contains(u'}'))
            return text;
        QString out;
        out.reserve(text.size());
        // Doubled braces stand for themselves, so "{{{x}}}" prints the value of x between single
        // braces. A '{' that is never closed is copied with the rest of the text. Values put in
        // are not expanded again, so braces inside data stay as they are.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'{' && i + 1 < text.size() && text[i + 1] == u'{') {
                out += u'{';
                ++i;
            } else if (c == u'}' && i + 1 < text.size() && text[i + 1] == u'}') {
                out += u'}';
                ++i;
            } else if (c == u'{') {
                const qsizetype close = text.indexOf(u'}', i + 1);
                if (close < 0) {
                    out += text.mid(i);
                    break;
                }
                out += placeholder(text.mid(i + 1, close - i - 1), pageFooter);
                i = close;
            } else {
                out += c;
            }
        }
        return out;
    }

    // ------------------------------------------------------------ output

    void add(RenderedBlock::Kind kind, const QString& text = {}, int table = -1, QStringList cells = {})
    {
        RenderedBlock b;
        b.kind = kind;
        b.text = text;
        b.table = table;
        b.cells = std::move(cells);
        m_out.blocks.append(std::move(b));
    }

    // A line that expands to nothing still takes up its space, as a gap.
    void addLine(const QString& text) { add(text.isEmpty() ? RenderedBlock::Gap : RenderedBlock::Text, text); }

    // ------------------------------------------------------------ sections

    struct Column {
        int dataColumn = -1;
        QString key; // a column of amounts by key: the key it prints
        QString format;
        bool sum = false;
        bool lei = false;
        QVariant value(const ReportData& data, int row) const
        {
            const QVariant v = data.value(row, dataColumn);
            return key.isNull() ? v : keyedAmount(v, key);
        }
    };

    struct Sums {
        std::vector<double> values;
        void reset(size_t n) { values.assign(n, 0); }
    };

    // The sums of a group or of the whole table, kept apart per currency
    // (one entry under an empty name when the section names no currency).
    struct Tally {
        QStringList currencies; // in the order of their first row
        QHash<QString, Sums> sums;
        void reset()
        {
            currencies.clear();
            sums.clear();
        }
        // Finds the sums of a currency, starting them at zero for its first row. The reference
        // holds until the tally is reset or gets another currency.
        Sums& of(const QString& currency, size_t n)
        {
            auto it = sums.find(currency);
            if (it == sums.end()) {
                currencies.append(currency);
                it = sums.insert(currency, Sums{});
                it->reset(n);
            }
            return *it;
        }
    };

    // Decides whether two rows belong to one group. Two nulls are equal, a null differs from a
    // value, and numbers compare by value whatever their type, so an integer 1 equals 1.0.
    static bool sameValue(const QVariant& a, const QVariant& b)
    {
        if (isNull(a) || isNull(b))
            return isNull(a) && isNull(b);
        if (isNumber(a) && isNumber(b))
            return a.toDouble() == b.toDouble();
        return a.toString() == b.toString();
    }

    // The text a value is linked by. Numbers go through double, so an integer 5 on one side finds
    // 5.0 on the other, and a null links to a null, unlike in an SQL join.
    static QString keyText(const QVariant& v)
    {
        if (isNull(v))
            return QStringLiteral("\x01");
        if (isNumber(v))
            return QString::number(v.toDouble(), 'g', 17);
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(Qt::ISODate);
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(Qt::ISODateWithMs);
        return v.toString();
    }

    // The cells of a sum line; with `leiOnly` the sums of the columns not in
    // Lei stay empty.
    QStringList sumCells(const std::vector<Column>& cols, const Sums& sums, const std::vector<bool>& integral,
                         const QString& caption, int* captionColumn, bool leiOnly = false) const
    {
        QStringList cells;
        bool captionPlaced = false;
        // The caption goes into the first column that is not summed. If every column is summed
        // there is no room for it, and *captionColumn keeps the value the caller gave it.
        for (size_t i = 0; i < cols.size(); ++i) {
            if (cols[i].sum && leiOnly && !cols[i].lei) {
                cells.append(QString());
            } else if (cols[i].sum) {
                // Sums are kept as doubles; a column of integers without a format goes back to an
                // integer here, so that it prints "12" and not "12,00".
                if (integral[i] && cols[i].format.isEmpty())
                    cells.append(formatValue(QVariant(qlonglong(std::llround(sums.values[i])))));
                else
                    cells.append(formatValue(QVariant(sums.values[i]), cols[i].format));
            } else if (!captionPlaced) {
                *captionColumn = int(cells.size());
                cells.append(caption);
                captionPlaced = true;
            } else {
                cells.append(QString());
            }
        }
        return cells;
    }

    // A group's value as its captions print it; a group without a value is
    // named by its `none` text when it has one.
    static QString groupValue(const ReportGroupSpec& g, const ReportData& data, int row, int column)
    {
        // A value of spaces alone counts as no value.
        const QString v = formatValue(data.value(row, column));
        return v.trimmed().isEmpty() && !g.none.isEmpty() ? g.none : v;
    }

    void emitSection(const ReportSection& section, const ReportData& data, const QList<int>& rows)
    {
        if (section.isTabular())
            emitTable(section, data, rows);
        else
            emitRecords(section, data, rows);
    }

    void emitDetail(const ReportSection& master, const ReportData& masterData, int masterRow)
    {
        if (master.detail.empty())
            return;
        const ReportSection& detail = master.detail.front();
        const ReportData& data = connection(detail.connection);
        QList<int> masterCols, detailCols;
        // Each pair ties a field of the detail to one of the master. Without pairs the key is
        // empty for every row, so the whole detail prints under each master row.
        for (const auto& [detailField, masterField] : detail.link) {
            detailCols.append(column(data, detail.connection, detailField));
            masterCols.append(column(masterData, master.connection, masterField));
        }
        // Rows of the detail by link key, built once per detail connection.
        auto& index = m_detailIndex[&detail];
        if (!index.built) {
            for (int r = 0; r < data.rowCount(); ++r) {
                QString key;
                // The separator after each part keeps the parts apart: without it "ab" + "c" and
                // "a" + "bc" would give the same key.
                for (int c : detailCols)
                    key += keyText(data.value(r, c)) + u'\x1f';
                index.rows.insert(key, r);
            }
            index.built = true;
        }
        QString key;
        for (int c : masterCols)
            key += keyText(masterData.value(masterRow, c)) + u'\x1f';
        // The matching rows are copied out before the detail prints, because a detail nested in it
        // may add to m_detailIndex and move the entry that `index` refers to. QMultiHash does not
        // keep the order of insertion, so the sort brings back the order of the data.
        QList<int> rows = index.rows.values(key);
        std::sort(rows.begin(), rows.end());
        emitSection(detail, data, rows);
    }

    void emitRecords(const ReportSection& section, const ReportData& data, const QList<int>& rows)
    {
        for (int i = 0; i < rows.size(); ++i) {
            // The break stands between records, not before the first, so no empty page is left in
            // front. Records of a single line follow each other without a gap.
            if (section.newPage && i > 0)
                add(RenderedBlock::PageBreak);
            else if (i > 0 && section.lines.size() > 1)
                add(RenderedBlock::Gap);
            m_stack.append(Context{section.connection, &data, rows[i]});
            for (const QString& line : section.lines)
                addLine(expand(line));
            // The record is still on the stack here, which lets the texts of its detail read its
            // fields.
            emitDetail(section, data, rows[i]);
            m_stack.removeLast();
        }
    }

    // Prints one table: heading, rows with their group headers and footers, then the totals.
    // Groups are found by comparing a row with the one before it, so the rows must come sorted on
    // the group fields; otherwise a group prints again each time its value returns.
    void emitTable(const ReportSection& section, const ReportData& data, const QList<int>& rows)
    {
        // Columns: those the section names, else every visible column.
        std::vector<Column> cols;
        std::vector<bool> integral; // sums print as integers when the column holds integers
        RenderedTable table;
        auto addColumn = [&](int dc, const QString& caption, double width, Qt::Alignment align, const QString& format,
                             bool sum, bool lei) {
            Column c;
            c.dataColumn = dc;
            c.format = format.isEmpty() ? data.format(dc) : format;
            c.sum = sum;
            c.lei = lei;
            cols.push_back(c);
            // The first value that is not null decides. A later fraction in a summed column still
            // clears the flag while the rows print, before the sums that include it are written.
            bool whole = false;
            for (int r : rows) {
                const QVariant v = data.value(r, dc);
                if (!isNull(v)) {
                    whole = isIntegral(v);
                    break;
                }
            }
            integral.push_back(whole);
            RenderedColumn rc;
            rc.caption = caption.isEmpty() ? data.caption(dc) : caption;
            rc.weight = width;
            // The layout's alignment comes first; without one, summed columns go right and others
            // follow the type of their first value that is not null.
            if (align) {
                rc.align = align;
            } else if (sum) {
                rc.align = Qt::AlignRight;
            } else {
                rc.align = Qt::AlignLeft;
                for (int r : rows) {
                    const QVariant v = data.value(r, dc);
                    if (!isNull(v)) {
                        if (isNumber(v))
                            rc.align = Qt::AlignRight;
                        break;
                    }
                }
            }
            table.columns.append(rc);
        };
        // A section that names no columns shows the visible ones with the captions and formats of
        // the data, and sums none of them.
        if (section.columns.empty()) {
            for (int c = 0; c < data.columnCount(); ++c) {
                if (data.isVisible(c))
                    addColumn(c, QString(), 0, {}, QString(), false, false);
            }
        } else {
            for (const PrintedColumn& pc : printedColumns(section, data, rows)) {
                const ReportColumnSpec& spec = *pc.spec;
                addColumn(column(data, section.connection, spec.field),
                          pc.key.isNull() ? spec.caption : keyedCaption(spec.caption, pc.key), spec.width, spec.align,
                          spec.format, spec.sum, spec.lei);
                if (pc.key.isNull())
                    continue;
                // The cell of such a column is JSON text, so the type check in addColumn sees no
                // number. The integer flag and the default alignment are therefore set here for
                // the amount it prints.
                cols.back().key = pc.key;
                integral.back() = false;
                if (!spec.align)
                    table.columns.last().align = Qt::AlignRight;
            }
        }
        if (cols.empty())
            return;
        bool anySum = false;
        for (const Column& c : cols)
            anySum = anySum || c.sum;
        // A total that names its currency needs to know it: never one line
        // over amounts whose currencies no field tells apart.
        if (anySum && section.currencyNamed && section.currency.isEmpty() && section.amountsIn.isEmpty()) {
            throw ReportError(QStringLiteral("Raportul \"%1\": sectiunea \"%2\" aduna sume fara sa spuna moneda lor "
                                             "(campul monedei fiecarui rand sau moneda tuturor sumelor).")
                                  .arg(m_layout.name, section.connection));
        }
        // The text replaces the whole table, its heading and totals too. Without such a text an
        // empty table still prints its heading and, where it has sums, a total of zeros.
        if (rows.isEmpty() && !section.emptyText.isEmpty()) {
            addLine(expand(section.emptyText));
            add(RenderedBlock::Gap);
            return;
        }
        // Kept as a number because the details printed between the rows append tables of their
        // own, which may move the ones already in the list.
        const int tableIndex = int(m_out.tables.size());
        m_out.tables.append(table);
        add(RenderedBlock::Heading, QString(), tableIndex);

        std::vector<int> groupCols;
        std::vector<std::vector<int>> groupKeys; // every column whose change starts the group
        for (const ReportGroupSpec& g : section.groups) {
            groupCols.push_back(column(data, section.connection, g.field));
            // The group's own field comes first, followed by its further keys: a change in one of
            // them starts a new group even if the printed field stays the same.
            groupKeys.push_back({groupCols.back()});
            for (const QString& k : g.keys)
                groupKeys.back().push_back(column(data, section.connection, k));
        }

        const size_t levels = groupCols.size();
        std::vector<Tally> groupSums(levels);
        Tally total;
        // A list run with its Lei conversion (parameter ConversieLei, the
        // heading's "-Conversie Lei-") holds every amount in Lei.
        const bool converted = !param(QStringLiteral("ConversieLei")).value_or(QString()).isEmpty();
        // In a converted list the currency field of the rows is left unread, as it would split
        // amounts that are all in Lei by now.
        const int currencyCol =
            section.currency.isEmpty() || converted ? -1 : column(data, section.connection, section.currency);
        bool anyLei = false;
        for (const Column& c : cols)
            anyLei = anyLei || (c.sum && c.lei);
        // A group none of whose fields holds a value, named by its `none`
        // text (the analytic account beside its synthetic one: a row with
        // neither).
        auto valueless = [&](size_t level, int row) {
            if (section.groups[level].none.isEmpty())
                return false;
            for (int c : groupKeys[level]) {
                if (!formatValue(data.value(row, c)).trimmed().isEmpty())
                    return false;
            }
            return true;
        };

        // One line of sums, or, over rows of several currencies, one line per
        // currency and the Lei columns across them.
        auto addSums = [&](RenderedBlock::Kind kind, const QString& caption, const Tally& tally) {
            auto line = [&](const Sums& sums, const QString& text, bool leiOnly) {
                int captionColumn = -1;
                // sumCells() sets captionColumn while the block's arguments are worked out, so it
                // is copied onto the block after the block has been added.
                add(kind, QString(), tableIndex, sumCells(cols, sums, integral, text, &captionColumn, leiOnly));
                m_out.blocks.last().captionColumn = captionColumn;
            };
            if (tally.currencies.size() <= 1) {
                Sums none;
                none.reset(cols.size());
                // A single currency is named only on the final total, and only if the section asks
                // for it: "Total EUR". Group footers keep their plain caption.
                const bool named = section.currencyNamed && kind == RenderedBlock::Total && !tally.currencies.isEmpty()
                                   && !tally.currencies.first().isEmpty();
                line(tally.currencies.isEmpty() ? none : tally.sums.value(tally.currencies.first()),
                     named ? caption + u' ' + tally.currencies.first() : caption, false);
                return;
            }
            Sums lei;
            lei.reset(cols.size());
            // Take a row of 100 EUR worth 500 Lei and one of 50 Lei, with the second column marked
            // as Lei. The lines are "Total EUR" 100 and 500, "Total Lei" 50 and 50, then "Total
            // echivalent Lei" with 550 in the second column. The first stays empty there, since
            // 100 EUR and 50 Lei do not add up.
            for (const QString& currency : tally.currencies) {
                const Sums& sums = tally.sums.value(currency);
                line(sums, currency.isEmpty() ? caption : caption + u' ' + currency, false);
                for (size_t i = 0; i < cols.size(); ++i)
                    lei.values[i] += sums.values[i];
            }
            if (anyLei)
                line(lei, caption + QStringLiteral(" echivalent Lei"), true);
        };

        // Closes the groups from the innermost out to level `from`. The last row of the group goes
        // on the stack because the current row already belongs to the next group, and a footer
        // must print the values of its own.
        auto closeGroups = [&](size_t from, int lastRow) {
            m_stack.append(Context{section.connection, &data, lastRow});
            // The level is lowered after the comparison, so the unsigned counter stops cleanly
            // even when `from` is 0.
            for (size_t level = levels; level-- > from;) {
                const ReportGroupSpec& g = section.groups[level];
                if (anySum || (g.footer && !g.footer->isEmpty())) {
                    // A group without a value is named by its `none` text in
                    // its footer too, whatever the footer would print.
                    const bool none = valueless(level, lastRow);
                    const QString caption =
                        none       ? QStringLiteral("Total ") + g.none
                        : g.footer ? expand(*g.footer)
                                   : QStringLiteral("Total ") + groupValue(g, data, lastRow, groupCols[level]);
                    addSums(RenderedBlock::GroupFooter, caption, groupSums[level]);
                }
                // Reset even when no footer was printed, so the next group starts from zero.
                groupSums[level].reset();
            }
            m_stack.removeLast();
        };

        int previous = -1;
        for (int r : rows) {
            size_t changed = levels;
            if (previous < 0) {
                // The first row opens every level.
                changed = 0;
            } else {
                // Looks for the outermost level that changed. The levels inside it restart as
                // well: with groups by account and partner, a new account closes both, even if the
                // partner stays the same.
                for (size_t level = 0; level < levels && changed == levels; ++level) {
                    for (int c : groupKeys[level]) {
                        if (!sameValue(data.value(r, c), data.value(previous, c))) {
                            changed = level;
                            break;
                        }
                    }
                }
            }
            if (previous >= 0 && changed < levels) {
                closeGroups(changed, previous);
                for (size_t level = changed; level < levels; ++level) {
                    // One break is enough when several of the changed groups ask for a new page.
                    if (section.groups[level].newPage) {
                        add(RenderedBlock::PageBreak);
                        break;
                    }
                }
            }

            // The row goes on the stack before the headers, which read the fields of the first row
            // of their group.
            m_stack.append(Context{section.connection, &data, r});
            // A summary shows the last group by its footer line alone.
            const size_t headed = section.summary ? levels - 1 : levels;
            for (size_t level = changed; level < headed; ++level) {
                const ReportGroupSpec& g = section.groups[level];
                const QString header = valueless(level, r)  ? g.none
                                       : g.header.isEmpty() ? data.caption(groupCols[level]) + QStringLiteral(": ")
                                                                  + groupValue(g, data, r, groupCols[level])
                                                            : expand(g.header);
                add(RenderedBlock::GroupHeader, header, tableIndex);
            }
            // Trimmed, so that a currency padded with spaces is not tallied apart from the same
            // one without them.
            const QString currency = currencyCol >= 0 ? data.value(r, currencyCol).toString().trimmed()
                                     : converted      ? QStringLiteral("Lei")
                                                      : section.amountsIn;
            // The row is added at once to the tally of each group level and to the total. The
            // pointers are taken anew for each row, since the currency may differ and closing a
            // group clears its tally.
            std::vector<Sums*> into;
            into.reserve(levels + 1);
            for (Tally& t : groupSums)
                into.push_back(&t.of(currency, cols.size()));
            into.push_back(&total.of(currency, cols.size()));
            QStringList cells;
            cells.reserve(int(cols.size()));
            for (size_t i = 0; i < cols.size(); ++i) {
                const QVariant v = cols[i].value(data, r);
                cells.append(formatValue(v, cols[i].format));
                // Nulls and texts print as they are but add nothing.
                if (cols[i].sum && isNumber(v)) {
                    const double d = v.toDouble();
                    if (!isIntegral(v))
                        integral[i] = false;
                    for (Sums* s : into)
                        s->values[i] += d;
                }
            }
            if (!section.summary) {
                add(RenderedBlock::Row, QString(), tableIndex, cells);
                // The detail prints right under its master row, with that row still on the stack.
                // The blocks of the master's table carry on after it under the same table number.
                emitDetail(section, data, r);
            }
            m_stack.removeLast();
            previous = r;
        }
        // The groups of the last row are still open, as groups close above only when a following
        // row differs.
        if (previous >= 0)
            closeGroups(0, previous);
        // The section's rows have left the stack by now, so a plain name in the total's text is
        // looked up in an enclosing master row or the parameters. A given text prints its line
        // even if no column is summed.
        if (!section.noTotals && (anySum || section.totals))
            addSums(RenderedBlock::Total, section.totals ? expand(*section.totals) : QStringLiteral("Total"), total);
        add(RenderedBlock::Gap);
    }

    // Columns without a width share the page by the length of their texts.
    void sizeColumns()
    {
        for (int t = 0; t < m_out.tables.size(); ++t) {
            RenderedTable& table = m_out.tables[t];
            std::vector<int> longest(table.columns.size(), 0);
            // A caption counts for at most 16 characters, so a long one over short values does not
            // widen its column. With a caption of 25 and cells of up to 12 characters the length
            // is 16, and the weight 18.
            for (int c = 0; c < table.columns.size(); ++c)
                longest[size_t(c)] = int(std::min<qsizetype>(table.columns[c].caption.size(), 16));
            int sampled = 0;
            for (const RenderedBlock& b : std::as_const(m_out.blocks)) {
                // Rows alone are measured, up to the first 500 of each table; sum lines and group
                // headers do not count.
                if (b.table != t || b.kind != RenderedBlock::Row)
                    continue;
                for (int c = 0; c < b.cells.size() && c < int(longest.size()); ++c)
                    longest[size_t(c)] = std::max(longest[size_t(c)], int(b.cells[c].size()));
                if (++sampled >= 500)
                    break;
            }
            for (int c = 0; c < table.columns.size(); ++c) {
                // A width given in the layout is kept. Otherwise the length is held between 3 and
                // 40, so one very long text gives a weight of 42 and leaves room for the other
                // columns.
                if (table.columns[c].weight <= 0)
                    table.columns[c].weight = std::clamp(longest[size_t(c)], 3, 40) + 2;
            }
        }
    }

    // The row numbers of a detail section by link key, so that each master row finds its own
    // without going through the whole detail again.
    struct DetailIndex {
        bool built = false;
        QMultiHash<QString, int> rows;
    };

    const ReportLayout& m_layout;
    const DataConnections& m_data;
    const ReportParams& m_params;
    RenderedReport m_out;
    // The rows being printed, outermost first. Each append is paired with a removeLast() once the
    // texts of that row are done.
    QList<Context> m_stack;
    // Keyed by the address of the section, which holds as long as the layout does.
    QHash<const ReportSection*, DetailIndex> m_detailIndex;
};

} // namespace

RenderedReport renderReport(const ReportLayout& layout, const DataConnections& data, const ReportParams& params)
{
    return Builder(layout, data, params).build();
}

// The format means a date pattern or a number mask, depending on the type of the value; booleans
// and texts ignore it.
QString formatValue(const QVariant& value, const QString& format)
{
    if (isNull(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy") : format);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!format.isEmpty())
            return dt.toString(format);
        // A time of midnight is taken as a date without a time.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                        : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(format.isEmpty() ? QStringLiteral("HH:mm") : format);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Da") : QStringLiteral("Nu");
    default:
        break;
    }
    if (isNumber(value)) {
        if (!format.isEmpty())
            return formatWithMask(value.toDouble(), format);
        // Without a mask, integers print without dots between thousands, so 1234 stays "1234",
        // while the fractional number 1234.5 prints as "1.234,50".
        if (isIntegral(value))
            return value.toString();
        return formatNumber(value.toDouble(), true, 2, 6);
    }
    return value.toString();
}

namespace {

QJsonObject keyedAmounts(const QVariant& cell)
{
    if (isNull(cell))
        return {};
    // Text that is not a JSON object gives an empty object, so such a cell has no keys and no
    // amounts.
    return QJsonDocument::fromJson(cell.toString().toUtf8()).object();
}

// "21%", "5,5%", "9" as a number; nullopt for any other key.
std::optional<double> keyNumber(const QString& key)
{
    QString t = key.trimmed();
    if (t.endsWith(u'%'))
        t.chop(1);
    bool ok = false;
    const double v = t.replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

// Orders the columns of amounts: numeric keys first, the highest in front, then the others by
// their text. So "9%", "scutit" and "21%" come out as "21%", "9%", "scutit".
bool keyBefore(const QString& a, const QString& b)
{
    const std::optional<double> x = keyNumber(a), y = keyNumber(b);
    if (x && y)
        return *x > *y;
    if (x || y)
        return bool(x);
    return a < b;
}

// Looks at the given rows alone, so a detail table gets columns just for the keys its own rows
// hold. A zero amount still counts as present; a JSON null does not.
QStringList amountKeys(const ReportData& data, int column, const QList<int>& rows)
{
    QStringList keys;
    for (int r : rows) {
        const QJsonObject o = keyedAmounts(data.value(r, column));
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!it.value().isNull() && !keys.contains(it.key()))
                keys << it.key();
    }
    std::sort(keys.begin(), keys.end(), keyBefore);
    return keys;
}

// The result points into section.columns, so the section must outlive it. A null key marks a
// column printed as it is.
QList<PrintedColumn> printedColumns(const ReportSection& section, const ReportData& data, const QList<int>& rows)
{
    QList<PrintedColumn> out;
    const auto& specs = section.columns;
    for (size_t i = 0; i < specs.size();) {
        if (!specs[i].keyed) {
            out.append(PrintedColumn{&specs[i++], QString()});
            continue;
        }
        // Keyed columns side by side print key by key: the base and the VAT
        // of one rate together.
        size_t end = i;
        QStringList keys;
        // The keys of neighbouring columns are merged. With base and VAT side by side and the
        // rates 21% and 9%, the order is base 21%, VAT 21%, base 9%, VAT 9%. If a column lacks one
        // of the keys, it still gets its place, with empty cells. A column that is not keyed ends
        // the run.
        while (end < specs.size() && specs[end].keyed) {
            const int c = data.columnIndex(specs[end].field);
            if (c < 0) // the layout is refused for its missing field
                out.append(PrintedColumn{&specs[end], QString()});
            else
                for (const QString& k : amountKeys(data, c, rows))
                    if (!keys.contains(k))
                        keys << k;
            ++end;
        }
        std::sort(keys.begin(), keys.end(), keyBefore);
        for (const QString& key : keys)
            for (size_t k = i; k < end; ++k)
                out.append(PrintedColumn{&specs[k], key});
        i = end;
    }
    return out;
}

// Reads amounts written as JSON numbers or as text with a decimal point. Anything else, a missing
// key included, gives a null value, which prints empty and is left out of the sums.
QVariant keyedAmount(const QVariant& cell, const QString& key)
{
    const QJsonValue v = keyedAmounts(cell).value(key);
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        if (ok)
            return d;
    }
    return {};
}

QString keyedCaption(const QString& caption, const QString& key)
{
    // Works on a copy, as replace() changes the string it is called on. A caption without
    // "{cheie}" comes out the same for each key.
    return QString(caption).replace(QLatin1String("{cheie}"), key);
}

QString pageFooterText(const QString& pageFooter, int page, int pages)
{
    // The expanded footer is copied, so its marks are still there when the next page is numbered.
    QString s = pageFooter;
    s.replace(kPageMark, QString::number(page));
    s.replace(kPagesMark, QString::number(pages));
    return s;
}

} // namespace yrk::report
