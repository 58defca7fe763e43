#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace yrk::db {
class Dataset;
class Result;
} // namespace yrk::db

namespace yrk::report {

// The rows that a layout reads through one data connection: a snapshot of a
// dataset taken when the report runs, or rows handed over directly. Column
// names compare case-insensitively.
class ReportData {
public:
    ReportData() = default;
    explicit ReportData(const QStringList& columns, QList<QVariantList> rows = {});

    // Every row the dataset shows (only its current row with
    // `currentRowOnly`), with the fields' captions, display formats and
    // visibility. A closed dataset gives a closed connection.
    static ReportData fromDataset(const db::Dataset& dataset, bool currentRowOnly = false);
    static ReportData fromResult(const db::Result& result);
    // A connection whose dataset was not open: a layout that reads it fails
    // with a message instead of printing an empty report.
    static ReportData closed();

    bool isOpen() const { return m_open; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return int(m_rows.size()); }
    const QStringList& columns() const { return m_columns; }
    int columnIndex(const QString& name) const; // -1 when absent
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const;
    const QList<QVariantList>& rows() const { return m_rows; }
    void appendRow(QVariantList values);

    // Presentation hints; a caption defaults to the column's name, a format
    // to the engine's default for the value's type.
    QString caption(int column) const;
    QString format(int column) const;
    bool isVisible(int column) const;
    void setCaption(int column, const QString& caption);
    void setFormat(int column, const QString& format);
    void setVisible(int column, bool visible);

private:
    void rebuildIndex();

    bool m_open = true;
    QStringList m_columns;
    QStringList m_captions;
    QStringList m_formats;
    QList<bool> m_visible;
    QList<QVariantList> m_rows;
    QHash<QString, int> m_index; // lower-case name -> column
};

} // namespace yrk::report
