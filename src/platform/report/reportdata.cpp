/*
 * Holds the rows a layout prints as plain values copied out of a dataset or a query result, so
 * that later moves of the dataset's cursor do not touch them. The factories build the columns
 * first, through the constructor, which sizes the caption, format and visibility lists; they then
 * append rows of that same width. Readers go by column number, or by name through a lower-case
 * index.
 */
#include "platform/report/reportdata.h"

#include "platform/db/dataset.h"
#include "platform/db/result.h"

namespace yrk::report {

ReportData::ReportData(const QStringList& columns, QList<QVariantList> rows)
    : m_columns(columns), m_rows(std::move(rows))
{
    // Short rows are padded with null values and long ones cut, so value() needs to check the
    // column against m_columns alone.
    for (QVariantList& row : m_rows)
        row.resize(m_columns.size());
    rebuildIndex();
}

void ReportData::rebuildIndex()
{
    m_captions.resize(m_columns.size());
    m_formats.resize(m_columns.size());
    m_visible.resize(m_columns.size(), true);
    m_index.clear();
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString key = m_columns[i].toLower();
        // When two columns share a name, the first one keeps it; the later one can still be read
        // by its number.
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

ReportData ReportData::fromDataset(const db::Dataset& dataset, bool currentRowOnly)
{
    if (!dataset.isOpen())
        return closed();
    ReportData data(dataset.fieldNames());
    for (int c = 0; c < dataset.fieldCount(); ++c) {
        const db::Field& f = dataset.fieldAt(c);
        data.m_captions[c] = f.displayLabel;
        data.m_formats[c] = f.displayFormat;
        data.m_visible[c] = f.visible;
    }
    const int count = dataset.recordCount();
    int first = 0;
    int last = count - 1;
    if (currentRowOnly) {
        first = last = dataset.currentRow();
        // Without a current row the connection is still open and has its columns, so a layout
        // finds its fields and prints no rows.
        if (first < 0)
            return data;
    }
    data.m_rows.reserve(last - first + 1);
    for (int r = first; r <= last; ++r) {
        QVariantList row;
        row.reserve(dataset.fieldCount());
        for (int c = 0; c < dataset.fieldCount(); ++c)
            row.append(dataset.valueAt(r, c));
        data.m_rows.append(std::move(row));
    }
    return data;
}

ReportData ReportData::fromResult(const db::Result& result)
{
    QStringList names;
    for (int c = 0; c < result.columnCount(); ++c)
        names.append(result.columnName(c));
    ReportData data(names);
    data.m_rows.reserve(result.rowCount());
    for (int r = 0; r < result.rowCount(); ++r) {
        QVariantList row;
        row.reserve(names.size());
        for (int c = 0; c < names.size(); ++c)
            row.append(result.value(r, c));
        data.m_rows.append(std::move(row));
    }
    return data;
}

ReportData ReportData::closed()
{
    ReportData data;
    data.m_open = false;
    return data;
}

int ReportData::columnIndex(const QString& name) const
{
    return m_index.value(name.toLower(), -1);
}

QVariant ReportData::value(int row, int column) const
{
    // Out of range gives a null value. The overload by name relies on this, as columnIndex() hands
    // it -1 for an unknown column.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows[row][column];
}

QVariant ReportData::value(int row, const QString& column) const
{
    return value(row, columnIndex(column));
}

void ReportData::appendRow(QVariantList values)
{
    values.resize(m_columns.size());
    m_rows.append(std::move(values));
}

QString ReportData::caption(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    return m_captions[column].isEmpty() ? m_columns[column] : m_captions[column];
}

QString ReportData::format(int column) const
{
    return column >= 0 && column < m_formats.size() ? m_formats[column] : QString();
}

bool ReportData::isVisible(int column) const
{
    return column >= 0 && column < m_visible.size() ? m_visible[column] : false;
}

void ReportData::setCaption(int column, const QString& caption)
{
    // A column number out of range, such as the -1 of an unknown name, is ignored.
    if (column >= 0 && column < m_captions.size())
        m_captions[column] = caption;
}

void ReportData::setFormat(int column, const QString& format)
{
    if (column >= 0 && column < m_formats.size())
        m_formats[column] = format;
}

void ReportData::setVisible(int column, bool visible)
{
    if (column >= 0 && column < m_visible.size())
        m_visible[column] = visible;
}

} // namespace yrk::report
