#pragma once
#include "platform/db/result.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace yrk::grid {

class DataGrid;
class GridModel;

enum class ExportFormat { Xlsx, Html, Text, Xml, Csv };

// The extension of a format, without the dot ("xlsx", "html", "txt", "xml",
// "csv").
QString exportExtension(ExportFormat format);

// An export that could not be written. `className()` names the kind of
// failure ("FileCreateError", "FileWriteError", "XlsxError"); `message()`
// says what happened to which file.
class ExportError : public std::runtime_error {
public:
    ExportError(QString className, QString message);
    const QString& className() const { return m_className; }
    const QString& message() const { return m_message; }

private:
    QString m_className;
    QString m_message;
};

// What an export writes: the grid's visible columns in view order and its
// rows as the user sees them (filter, sort, grouping), taken on the UI
// thread. Only row numbers and the few texts of group and footer rows are
// copied; the values are read from the dataset while writing, so the grid
// must not change until the export is written.
struct ExportPlan {
    struct Column {
        int column; // grid column
        QString caption;
        QString field;
        db::FieldType type = db::FieldType::Unknown;
        QString displayFormat; // the grid's mask for the column, possibly empty
        bool check = false;
        bool numeric = false;
        Qt::Alignment alignment;
        int width = 0; // pixels
    };
    struct Row {
        enum Kind : unsigned char { Data, Group, GroupFooter, GroupEnd } kind;
        unsigned char level; // 0 = outermost
        int index;           // Data: dataset row; Group: into groupTexts; GroupFooter: into footers
    };
    const GridModel* model = nullptr; // not owned
    std::vector<Column> columns;
    std::vector<Row> rows; // in view order; a GroupEnd closes each group
    QStringList groupTexts;
    std::vector<std::vector<QVariant>> footers; // group footers, per plan column
    std::vector<QStringList> footerTexts;
    bool hasFooter = false;             // the grid's footer totals
    std::vector<QVariant> footerValues; // per plan column
    QStringList footerTextsGrid;
    QString title;

    int dataRowCount() const;
};

// `expandAll`: every group with its records; otherwise collapsed groups
// stay collapsed as on screen.
ExportPlan makeExportPlan(const DataGrid& grid, bool expandAll);

// Writes the plan in a format (Text and the others alike: to exactly
// `path`). Nothing is left at `path` when it fails, and an earlier file of
// that name survives. Safe to run off the UI thread while the grid stays
// untouched.
void writeExport(const ExportPlan& plan, ExportFormat format, const QString& path);

// Convenience: plan and write at once.
void exportGrid(const DataGrid& grid, ExportFormat format, const QString& path, bool expandAll = true);

} // namespace yrk::grid
