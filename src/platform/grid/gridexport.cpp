/*
 * Turns a grid into an xlsx, html, text, xml or csv file in two steps. makeExportPlan flattens the
 * model's group tree into a list of rows that hold indexes instead of cell values, and writeExport
 * hands that plan to the writer of the chosen format. The writers go through the rows in order and
 * fetch data cells through Cells, which reads the dataset at that moment, so the plan is only good
 * while the model stays as it was. Html, text, xml and csv are written through TextOut, which
 * replaces the target on commit; xlsx has its own writer.
 */
#include "platform/grid/gridexport.h"

#include "platform/grid/datagrid.h"
#include "platform/grid/formatfloat.h"
#include "platform/grid/gridmodel.h"
#include "platform/xlsx/writer.h"

#include <QDir>
#include <QSaveFile>
#include <QTreeView>
#include <QXmlStreamWriter>
#include <functional>

namespace yrk::grid {

QString exportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::Html:
        return QStringLiteral("html");
    case ExportFormat::Text:
        return QStringLiteral("txt");
    case ExportFormat::Xml:
        return QStringLiteral("xml");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    }
    // Reached only by a value outside the enumeration; the caller then gets an empty string.
    return {};
}

// The base class is initialised before the members, so message is still intact when toStdString()
// copies it as UTF-8 for what(), and only afterwards moved into m_message.
ExportError::ExportError(QString className, QString message)
    : std::runtime_error(message.toStdString()), m_className(std::move(className)), m_message(std::move(message))
{
}

// Counts records only: group headings, group footers and GroupEnd markers also sit in rows, so
// rows.size() is larger for a grouped grid.
int ExportPlan::dataRowCount() const
{
    int n = 0;
    for (const Row& r : rows)
        if (r.kind == Row::Data)
            ++n;
    return n;
}

// ---------------------------------------------------------------- plan

ExportPlan makeExportPlan(const DataGrid& grid, bool expandAll)
{
    // The title stays empty here; a caller that wants one sets it on the returned plan before
    // writing. Without it the xlsx sheet is named "Export" and the xml has no title attribute.
    ExportPlan plan;
    const GridModel* m = grid.model();
    plan.model = m;
    // A grid without a model yields a plan whose model is null, which writeExport rejects before a
    // writer can use it.
    if (!m)
        return plan;
    // The loop gives grid column numbers in view order. From here on there are two numberings: the
    // position in plan.columns, used by the writers and the footer lists, and Column::column, used
    // to ask the model.
    for (int c : grid.visibleColumnsInViewOrder()) {
        ExportPlan::Column col;
        col.column = c;
        col.caption = m->caption(c);
        col.field = m->columns()[size_t(c)].field;
        // A column without a dataset field keeps the type Unknown, so the xlsx writer does not
        // treat it as a date.
        if (const db::Field* f = m->field(c))
            col.type = f->type();
        col.displayFormat = m->columns()[size_t(c)].displayFormat;
        col.check = m->isCheckColumn(c);
        col.numeric = m->isNumericColumn(c);
        col.alignment = m->alignment(c);
        col.width = grid.columnWidth(c);
        plan.columns.push_back(col);
    }
    // Stores one group footer as values and as formatted texts and returns its index. Both lists
    // grow together, so that one index serves footers and footerTexts alike; each entry has one
    // item per plan column.
    auto footerRow = [&](const QModelIndex& footer) {
        std::vector<QVariant> values;
        QStringList texts;
        for (const ExportPlan::Column& c : plan.columns) {
            values.push_back(m->groupFooterValue(footer, c.column));
            texts << m->groupFooterText(footer, c.column);
        }
        plan.footers.push_back(std::move(values));
        plan.footerTexts.push_back(texts);
        return int(plan.footers.size()) - 1;
    };

    // Without grouping the rows are a plain list at level 0. The position in the view is
    // translated to a dataset row here, so the writers need not know about sorting or filtering.
    if (!m->isGrouped()) {
        plan.rows.reserve(size_t(m->recordCount()));
        for (int p = 0; p < m->recordCount(); ++p)
            plan.rows.push_back({ExportPlan::Row::Data, 0, m->datasetRowAt(p)});
    } else {
        const QTreeView* view = grid.view();
        const GroupFooterMode mode = m->groupFooterMode();
        // Depth-first walk over the group tree. It is a std::function because the lambda has to
        // call itself by name. A group comes out as Group, its contents, an optional GroupFooter,
        // then GroupEnd; with two nested levels the kinds run Group, Group, Data, GroupEnd,
        // GroupEnd.
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            const int n = m->rowCount(parent);
            for (int r = 0; r < n; ++r) {
                const QModelIndex i = m->index(r, 0, parent);
                switch (m->kind(i)) {
                case GridModel::NodeKind::Data:
                    plan.rows.push_back({ExportPlan::Row::Data, (unsigned char)(m->groupLevel(i)), m->datasetRow(i)});
                    break;
                case GridModel::NodeKind::Group: {
                    const auto level = (unsigned char)(m->groupLevel(i));
                    plan.groupTexts << m->groupText(i);
                    plan.rows.push_back({ExportPlan::Row::Group, level, int(plan.groupTexts.size()) - 1});
                    // With expandAll a group collapsed on screen counts as open too, which also
                    // brings out its footer in WhenExpanded mode.
                    const bool open = expandAll || view->isExpanded(i);
                    if (open)
                        walk(i);
                    // The model keeps a group's footer as the next sibling of the group, not as
                    // its child, so it is looked up at r + 1 and placed before the GroupEnd.
                    if (r + 1 < n) {
                        const QModelIndex next = m->index(r + 1, 0, parent);
                        if (m->kind(next) == GridModel::NodeKind::GroupFooter) {
                            // In Always mode a collapsed group still gets its footer, directly
                            // below its heading.
                            if (mode == GroupFooterMode::Always || (open && mode == GroupFooterMode::WhenExpanded))
                                plan.rows.push_back({ExportPlan::Row::GroupFooter, level, footerRow(next)});
                            // The footer row is consumed even when the mode hides it, so the loop
                            // goes on with the next group.
                            ++r;
                        }
                    }
                    // Written for collapsed groups as well. The xml writer closes its group
                    // element on this marker, so each Group needs exactly one.
                    plan.rows.push_back({ExportPlan::Row::GroupEnd, level, -1});
                    break;
                }
                // Footers are handled together with the group in front of them; one met on its own
                // adds nothing.
                case GridModel::NodeKind::GroupFooter:
                    break;
                }
            }
        };
        walk({});
    }
    plan.hasFooter = m->hasFooterSummaries();
    // These two lists are filled only when the grid has footer summaries, so the writers test
    // hasFooter before they touch them.
    if (plan.hasFooter)
        for (const ExportPlan::Column& c : plan.columns) {
            plan.footerValues.push_back(m->footerValue(c.column));
            plan.footerTextsGrid << m->footerText(c.column);
        }
    return plan;
}

// ---------------------------------------------------------------- writers

namespace {

// Used for the paths in error messages, to show them with the separators of the platform.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A text file written beside its final name and moved there only when
// complete.
class TextOut {
public:
    explicit TextOut(const QString& path) : m_file(path), m_path(path)
    {
        // Path and reason go into the message with a single arg() call, so a "%2" that happens to
        // be part of the path is not replaced in its turn.
        if (!m_file.open(QIODevice::WriteOnly))
            throw ExportError(
                QStringLiteral("FileCreateError"),
                QStringLiteral("Fisierul %1 nu poate fi creat: %2").arg(native(path), m_file.errorString()));
        m_buffer.reserve(1 << 20);
    }
    // Text is collected as UTF-8 and passed on once more than 1 MiB has gathered. A failed write
    // can therefore surface from an add() in the middle of an export, not only from commit().
    void add(const QString& s)
    {
        m_buffer += s.toUtf8();
        if (m_buffer.size() > (1 << 20))
            flush();
    }
    void addRaw(const QByteArray& b) { m_buffer += b; }
    // The rest of the buffer has to reach the file before the commit, which moves the temporary
    // file over the target. Call it once, as the last step of a writer.
    void commit()
    {
        flush();
        if (!m_file.commit())
            throw ExportError(
                QStringLiteral("FileWriteError"),
                QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(native(m_path), m_file.errorString()));
    }
    // Writes through the device bypass m_buffer. Mixing them with add() would put the bytes in a
    // different order, so a writer uses one way or the other.
    QIODevice* device() { return &m_file; }

private:
    void flush()
    {
        // The xml writer comes through here with nothing buffered, as its output has gone straight
        // to the device.
        if (m_buffer.isEmpty())
            return;
        if (m_file.write(m_buffer) != m_buffer.size())
            throw ExportError(
                QStringLiteral("FileWriteError"),
                QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(native(m_path), m_file.errorString()));
        m_buffer.clear();
    }
    // When a writer throws before commit(), the destructor of QSaveFile discards the temporary
    // file and the target stays untouched.
    QSaveFile m_file;
    QString m_path;
    QByteArray m_buffer;
};

// The UTF-8 byte order mark, put at the start of the csv and text files so that programs opening
// them recognise the encoding.
const QByteArray kBom("\xEF\xBB\xBF");
const QString kEol = QStringLiteral("\r\n");

// Values of the plan's records as the grid has them.
struct Cells {
    const ExportPlan& plan;
    const GridModel* m;
    std::vector<int> fieldIdx;
    // Looks up the dataset field of each plan column once, so that reading a cell needs no search.
    // The model must not be null, and fieldIdx follows the positions in plan.columns.
    explicit Cells(const ExportPlan& p) : plan(p), m(p.model)
    {
        for (const auto& c : p.columns)
            fieldIdx.push_back(m->fieldIndex(c.column));
    }
    // dsRow is a dataset row, as stored in a Data row's index, and c a position in plan.columns. A
    // column without a field gives an invalid QVariant, which the callers treat like null.
    QVariant value(int dsRow, size_t c) const
    {
        return fieldIdx[c] < 0 ? QVariant() : m->dataset()->valueAt(dsRow, fieldIdx[c]);
    }
    QString text(int dsRow, size_t c) const
    {
        const QVariant v = value(dsRow, c);
        // Check columns have no text in the grid, so they are spelled True or False; a null stays
        // empty and is thus distinct from False.
        if (plan.columns[c].check)
            return v.isNull() || !v.isValid() ? QString()
                                              : (v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
        return m->formatValue(plan.columns[c].column, v);
    }
};

// Inner quotes are doubled before the outer ones are added; the other way round the outer pair
// would be doubled too. 12" becomes "12""" in the file. Tabs and line breaks may stay in the
// value, since the quotes enclose them.
QString quoted(QString s)
{
    s.replace(u'"', QLatin1String("\"\""));
    return u'"' + s + u'"';
}

void writeCsv(const ExportPlan& plan, const QString& path)
{
    TextOut out(path);
    out.addRaw(kBom);
    const Cells cells(plan);
    const size_t nc = plan.columns.size();
    // Fields are separated by tabs, not commas, and each one is quoted, numbers and empty values
    // included.
    auto line = [&](const QStringList& values) {
        QString s;
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i)
                s += u'\t';
            s += quoted(values[i]);
        }
        out.add(s + kEol);
    };
    QStringList values;
    for (const auto& c : plan.columns)
        values << c.caption;
    line(values);
    for (const ExportPlan::Row& r : plan.rows) {
        values.clear();
        switch (r.kind) {
        case ExportPlan::Row::Data:
            for (size_t c = 0; c < nc; ++c)
                values << cells.text(r.index, c);
            break;
        case ExportPlan::Row::Group:
            values << plan.groupTexts[r.index];
            // The heading takes the first field and the rest are filled with empty ones, so the
            // line has as many fields as the others: with 4 columns, the text and 3 empty values.
            while (size_t(values.size()) < nc)
                values << QString();
            break;
        case ExportPlan::Row::GroupFooter:
            values = plan.footerTexts[size_t(r.index)];
            break;
        case ExportPlan::Row::GroupEnd:
            // Continues the row loop, past the line() call below; a break here would write an
            // empty line for each group that ends.
            continue;
        }
        line(values);
    }
    if (plan.hasFooter)
        line(plan.footerTextsGrid);
    out.commit();
}

void writeText(const ExportPlan& plan, const QString& path)
{
    const Cells cells(plan);
    const size_t nc = plan.columns.size();
    // Fixed-width columns: the widest text of each column, measured in a
    // first pass so that nothing is cut.
    std::vector<qsizetype> width(nc, 0);
    for (size_t c = 0; c < nc; ++c)
        width[c] = plan.columns[c].caption.size();
    // Group headings are left out of the measuring: they run across the columns, and a long one
    // would needlessly widen the first. The cells are formatted again when written, so both passes
    // must see the same data.
    for (const ExportPlan::Row& r : plan.rows) {
        if (r.kind == ExportPlan::Row::Data) {
            for (size_t c = 0; c < nc; ++c)
                width[c] = std::max(width[c], cells.text(r.index, c).size());
        } else if (r.kind == ExportPlan::Row::GroupFooter) {
            for (size_t c = 0; c < nc; ++c)
                width[c] = std::max(width[c], plan.footerTexts[size_t(r.index)][qsizetype(c)].size());
        }
    }
    if (plan.hasFooter)
        for (size_t c = 0; c < nc; ++c)
            width[c] = std::max(width[c], plan.footerTextsGrid[qsizetype(c)].size());

    TextOut out(path);
    out.addRaw(kBom);
    // Expects one value per plan column, as it indexes values up to nc.
    auto line = [&](const QStringList& values) {
        QString s;
        for (size_t c = 0; c < nc; ++c) {
            if (c)
                s += u' ';
            const QString& v = values[qsizetype(c)];
            // Numeric columns, captions and footers included, are aligned right and the others
            // left. At width 6, "12.5" gets two spaces in front and "abc" three behind.
            s += plan.columns[c].numeric ? v.rightJustified(width[c], u' ') : v.leftJustified(width[c], u' ');
        }
        // Drops the padding after the last filled column, so a line without any text ends up
        // empty.
        while (s.endsWith(u' '))
            s.chop(1);
        out.add(s + kEol);
    };
    QStringList values;
    for (const auto& c : plan.columns)
        values << c.caption;
    line(values);
    for (const ExportPlan::Row& r : plan.rows) {
        switch (r.kind) {
        case ExportPlan::Row::Data:
            values.clear();
            for (size_t c = 0; c < nc; ++c)
                values << cells.text(r.index, c);
            line(values);
            break;
        case ExportPlan::Row::Group:
            // Written without column layout, indented by two spaces per level: a group at level 2
            // starts after four spaces.
            out.add(QString(2 * r.level, u' ') + plan.groupTexts[r.index] + kEol);
            break;
        case ExportPlan::Row::GroupFooter:
            line(plan.footerTexts[size_t(r.index)]);
            break;
        case ExportPlan::Row::GroupEnd:
            break;
        }
    }
    if (plan.hasFooter)
        line(plan.footerTextsGrid);
    out.commit();
}

QString htmlEscape(const QString& s)
{
    return s.toHtmlEscaped();
}

void writeHtml(const ExportPlan& plan, const QString& path)
{
    const Cells cells(plan);
    const size_t nc = plan.columns.size();
    TextOut out(path);
    const QString title = htmlEscape(plan.title);
    // The title is escaped before it is inserted, and %1 must stay the only place marker in this
    // template, style sheet included, as there is just one arg() to fill it.
    out.add(QStringLiteral(
                "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                "<style>\ntable { border-collapse: collapse; font-family: Tahoma, sans-serif; font-size: 9pt; }\n"
                "th, td { border: 1px solid #B4B394; padding: 2px 4px; }\n"
                "th { background: #FFFFFF; font-weight: bold; text-align: left; }\n"
                "tr.even td { background: #D7D6B3; }\ntr.odd td { background: #E7E7D1; }\n"
                "tr.group td { background: #D7D6B3; font-weight: bold; }\n"
                "tr.footer td, tfoot td { background: #D7D6B3; color: #000080; }\n"
                "td.num { text-align: right; }\n</style>\n</head>\n<body>\n<table>\n<thead>\n<tr>")
                .arg(title));
    for (const auto& c : plan.columns)
        out.add(QStringLiteral("<th>%1</th>").arg(htmlEscape(c.caption)));
    out.add(QStringLiteral("</tr>\n</thead>\n<tbody>\n"));
    auto cellsLine = [&](const QString& cls, const QStringList& values) {
        QString s = QStringLiteral("<tr class=\"%1\">").arg(cls);
        for (size_t c = 0; c < nc; ++c)
            s += (plan.columns[c].numeric ? QStringLiteral("<td class=\"num\">") : QStringLiteral("<td>"))
                 + htmlEscape(values[qsizetype(c)]) + QStringLiteral("</td>");
        out.add(s + QStringLiteral("</tr>\n"));
    };
    // Counts data rows only, so the even and odd stripes keep alternating across group headings
    // and footers; the first record is "even".
    int dataIndex = 0;
    QStringList values;
    for (const ExportPlan::Row& r : plan.rows) {
        switch (r.kind) {
        case ExportPlan::Row::Data:
            values.clear();
            for (size_t c = 0; c < nc; ++c)
                values << cells.text(r.index, c);
            cellsLine(dataIndex++ % 2 == 0 ? QStringLiteral("even") : QStringLiteral("odd"), values);
            break;
        case ExportPlan::Row::Group:
            // The heading spans the whole table; std::max keeps colspan at 1 or more when there
            // are no columns. The padding grows by 16 pixels per level, so level 2 gets 4 + 32 =
            // 36. The text goes in last, so that a place marker inside it is not filled by a later
            // arg().
            out.add(QStringLiteral("<tr class=\"group\"><td colspan=\"%1\" style=\"padding-left: %2px\">%3</td></tr>\n")
                        .arg(std::max<size_t>(nc, 1))
                        .arg(4 + 16 * r.level)
                        .arg(htmlEscape(plan.groupTexts[r.index])));
            break;
        case ExportPlan::Row::GroupFooter:
            cellsLine(QStringLiteral("footer"), plan.footerTexts[size_t(r.index)]);
            break;
        case ExportPlan::Row::GroupEnd:
            break;
        }
    }
    out.add(QStringLiteral("</tbody>\n"));
    if (plan.hasFooter) {
        out.add(QStringLiteral("<tfoot>\n"));
        cellsLine(QStringLiteral("total"), plan.footerTextsGrid);
        out.add(QStringLiteral("</tfoot>\n"));
    }
    out.add(QStringLiteral("</table>\n</body>\n</html>\n"));
    out.commit();
}

void writeXml(const ExportPlan& plan, const QString& path)
{
    const Cells cells(plan);
    const size_t nc = plan.columns.size();
    TextOut out(path);
    // The stream writer works directly on the save file and does its own escaping, so the values
    // are passed in plain.
    QXmlStreamWriter xml(out.device());
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("grid"));
    if (!plan.title.isEmpty())
        xml.writeAttribute(QStringLiteral("title"), plan.title);
    xml.writeStartElement(QStringLiteral("columns"));
    for (const auto& c : plan.columns) {
        xml.writeEmptyElement(QStringLiteral("column"));
        xml.writeAttribute(QStringLiteral("field"), c.field);
        xml.writeAttribute(QStringLiteral("caption"), c.caption);
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("rows"));
    auto cellsOf = [&](const char* element, const QStringList& values) {
        xml.writeStartElement(QLatin1String(element));
        for (size_t c = 0; c < nc; ++c) {
            xml.writeStartElement(QStringLiteral("cell"));
            xml.writeAttribute(QStringLiteral("field"), plan.columns[c].field);
            xml.writeCharacters(values[qsizetype(c)]);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    };
    QStringList values;
    for (const ExportPlan::Row& r : plan.rows) {
        switch (r.kind) {
        case ExportPlan::Row::Data:
            values.clear();
            for (size_t c = 0; c < nc; ++c)
                values << cells.text(r.index, c);
            cellsOf("row", values);
            break;
        // The element is left open here: the records, nested groups and footer that follow become
        // its children until the matching GroupEnd closes it.
        case ExportPlan::Row::Group:
            xml.writeStartElement(QStringLiteral("group"));
            xml.writeAttribute(QStringLiteral("level"), QString::number(r.level));
            xml.writeAttribute(QStringLiteral("text"), plan.groupTexts[r.index]);
            break;
        case ExportPlan::Row::GroupFooter:
            cellsOf("footer", plan.footerTexts[size_t(r.index)]);
            break;
        case ExportPlan::Row::GroupEnd:
            xml.writeEndElement();
            break;
        }
    }
    xml.writeEndElement();
    // The grid's totals come after the rows element is closed, as its sibling, which tells them
    // apart from the group footers inside the groups.
    if (plan.hasFooter)
        cellsOf("footer", plan.footerTextsGrid);
    xml.writeEndElement();
    xml.writeEndDocument();
    // The stream writer does not throw; it remembers a failed write or invalid characters until
    // asked. The check has to come before commit(), or a damaged document would replace the
    // target.
    if (xml.hasError())
        throw ExportError(QStringLiteral("FileWriteError"),
                          QStringLiteral("Fisierul %1 nu poate fi scris").arg(native(path)));
    out.commit();
}

void writeXlsx(const ExportPlan& plan, const QString& path)
{
    // The writer is created in a try block of its own so that a failure to open is reported as
    // FileCreateError, and later ones as XlsxError.
    std::unique_ptr<xlsx::Writer> wp;
    try {
        wp = std::make_unique<xlsx::Writer>(path);
    } catch (const xlsx::Error& e) {
        throw ExportError(QStringLiteral("FileCreateError"), e.message());
    }
    xlsx::Writer& w = *wp;
    try {
        const Cells cells(plan);
        const size_t nc = plan.columns.size();
        w.addSheet(plan.title.isEmpty() ? QStringLiteral("Export") : plan.title);

        xlsx::CellFormat headerLook;
        headerLook.bold = true;
        headerLook.backgroundColor = Qt::white;
        const int headerFmt = w.format(headerLook);
        xlsx::CellFormat groupLook;
        groupLook.bold = true;
        groupLook.backgroundColor = QColor(0xD7, 0xD6, 0xB3);
        const int groupFmt = w.format(groupLook);

        std::vector<int> dataFmt(nc, 0), footerFmt(nc, 0);
        for (size_t c = 0; c < nc; ++c) {
            const ExportPlan::Column& col = plan.columns[c];
            xlsx::CellFormat look;
            // A date column without a mask gets an explicit date format, since a spreadsheet shows
            // a date with no format as a bare serial number.
            const bool date = col.type == db::FieldType::Date || col.type == db::FieldType::DateTime;
            look.numberFormat = excelFormatFromMask(col.displayFormat, date);
            if (date && look.numberFormat.isEmpty())
                look.numberFormat = col.type == db::FieldType::Date ? QStringLiteral("dd.mm.yyyy")
                                                                    : QStringLiteral("dd.mm.yyyy hh:mm:ss");
            // The data format is registered before look is changed further; the footer format
            // starts from the same look and adds bold and colours.
            dataFmt[c] = w.format(look);
            look.bold = true;
            look.fontColor = QColor(0x00, 0x00, 0x80);
            look.backgroundColor = QColor(0xD7, 0xD6, 0xB3);
            // A footer under a date column may hold a number such as a count, which a date format
            // would display as a date. Footer dates are written as text, so they lose nothing.
            if (date)
                look.numberFormat.clear();
            footerFmt[c] = w.format(look);
            // Converts pixels to the sheet's width unit and keeps the result between 4 and 80: 140
            // pixels give 20, 14 give 4 instead of 2, and 700 give 80 instead of 100.
            w.setColumnWidth(int(c), std::clamp(col.width / 7.0, 4.0, 80.0));
        }
        int row = 0;
        for (size_t c = 0; c < nc; ++c)
            w.writeString(row, int(c), plan.columns[c].caption, headerFmt);
        w.freezeRows(1);
        ++row;
        // Doubles and ints are written as numbers so that the sheet can calculate with them, other
        // values as the grid's text. Empty cells are written blank to carry the background across
        // the whole line.
        auto footerLine = [&](const std::vector<QVariant>& values, const QStringList& texts) {
            for (size_t c = 0; c < nc; ++c) {
                const QVariant& v = values[c];
                if (!v.isValid() || v.isNull())
                    w.writeBlank(row, int(c), footerFmt[c]);
                else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                    w.writeNumber(row, int(c), v.toDouble(), footerFmt[c]);
                else
                    w.writeString(row, int(c), texts[qsizetype(c)], footerFmt[c]);
            }
            ++row;
        };
        for (const ExportPlan::Row& r : plan.rows) {
            switch (r.kind) {
            case ExportPlan::Row::Data:
                for (size_t c = 0; c < nc; ++c) {
                    const QVariant v = cells.value(r.index, c);
                    // Empty data cells are simply left out; unlike footer cells they have no
                    // background to show.
                    if (!v.isValid() || v.isNull())
                        continue;
                    const ExportPlan::Column& col = plan.columns[c];
                    // The type of the value itself, not that of the column, decides the kind of
                    // cell. Numbers and dates go in unformatted and take their look from dataFmt.
                    switch (v.typeId()) {
                    case QMetaType::Bool:
                        w.writeBool(row, int(c), v.toBool(), dataFmt[c]);
                        break;
                    case QMetaType::Int:
                    case QMetaType::LongLong:
                    case QMetaType::Double:
                        w.writeNumber(row, int(c), v.toDouble(), dataFmt[c]);
                        break;
                    case QMetaType::QDate:
                        w.writeDate(row, int(c), v.toDate(), dataFmt[c]);
                        break;
                    case QMetaType::QDateTime:
                        w.writeDateTime(row, int(c), v.toDateTime(), dataFmt[c]);
                        break;
                    case QMetaType::QString:
                        w.writeString(row, int(c), v.toString(), dataFmt[c]);
                        break;
                    default:
                        // Types without a cell kind of their own appear as the text the grid would
                        // show.
                        w.writeString(row, int(c), cells.m->formatValue(col.column, v), dataFmt[c]);
                        break;
                    }
                }
                ++row;
                break;
            case ExportPlan::Row::Group:
                w.writeString(row, 0, QString(2 * r.level, u' ') + plan.groupTexts[r.index], groupFmt);
                // Blank cells extend the heading's background over the remaining columns.
                for (size_t c = 1; c < nc; ++c)
                    w.writeBlank(row, int(c), groupFmt);
                ++row;
                break;
            case ExportPlan::Row::GroupFooter:
                footerLine(plan.footers[size_t(r.index)], plan.footerTexts[size_t(r.index)]);
                break;
            // Takes up no line in the sheet, so row is not advanced.
            case ExportPlan::Row::GroupEnd:
                break;
            }
        }
        if (plan.hasFooter)
            footerLine(plan.footerValues, plan.footerTextsGrid);
        // Closing inside the try block turns an error raised while finishing the file into an
        // ExportError too.
        w.close();
    } catch (const xlsx::Error& e) {
        throw ExportError(QStringLiteral("XlsxError"), e.message());
    }
}

} // namespace

void writeExport(const ExportPlan& plan, ExportFormat format, const QString& path)
{
    // The writers build Cells, which uses the model at once, so the null model is refused here,
    // before a file is opened.
    if (!plan.model)
        throw ExportError(QStringLiteral("ExportError"), QStringLiteral("Grila nu are date de exportat"));
    switch (format) {
    case ExportFormat::Xlsx:
        writeXlsx(plan, path);
        break;
    case ExportFormat::Html:
        writeHtml(plan, path);
        break;
    case ExportFormat::Text:
        writeText(plan, path);
        break;
    case ExportFormat::Xml:
        writeXml(plan, path);
        break;
    case ExportFormat::Csv:
        writeCsv(plan, path);
        break;
    }
}

// The plan lives only for this call and has no title, so set one by calling makeExportPlan and
// writeExport separately.
void exportGrid(const DataGrid& grid, ExportFormat format, const QString& path, bool expandAll)
{
    writeExport(makeExportPlan(grid, expandAll), format, path);
}

} // namespace yrk::grid
