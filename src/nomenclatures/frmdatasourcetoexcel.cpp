#include "nomenclatures/frmdatasourcetoexcel.h"

#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/report/launcherqueries.h"
#include "platform/report/reportengine.h"
#include "platform/xlsx/writer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>
#include <vector>

namespace yrk::nomenclatures {

TfrmDataSourceToExcel::TfrmDataSourceToExcel(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDataSourceToExcel"));
    setWindowTitle(QStringLiteral("frmDataSourceToExcel"));
}

QString TfrmDataSourceToExcel::workbookPath(const QString& fileName)
{
    if (fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return fileName;
    return fileName + QStringLiteral(".xlsx");
}

void TfrmDataSourceToExcel::btnExportClick()
{
    exportDataset(DataSource1.data());
}

void TfrmDataSourceToExcel::btnExport2Click()
{
    exportDataset(DataSource2.data());
}

namespace {

// A column of the workbook: a field, or one key of a field that holds
// amounts by key ({"21%": 500.00, "11%": 116.00}), such as the bases and VAT
// of a journal by rate: a column per key, each amount a number.
struct WorkbookColumn {
    int field;
    QString key; // empty: the field as it is
};

// The keys of a field whose every value is an object of amounts, in the
// order the print-outs give them; nullopt for any other field.
std::optional<QStringList> amountKeys(const db::Dataset& ds, int field)
{
    if (ds.fieldAt(field).type() != db::FieldType::Memo)
        return std::nullopt;
    QStringList keys;
    bool any = false;
    for (int r = 0; r < ds.recordCount(); ++r) {
        if (ds.isNullAt(r, field))
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(ds.textAt(r, field).toUtf8());
        if (!doc.isObject())
            return std::nullopt;
        any = true;
        const QJsonObject o = doc.object();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!it.value().isDouble() && !it.value().isNull())
                return std::nullopt;
            if (!keys.contains(it.key()))
                keys << it.key();
        }
    }
    if (!any)
        return std::nullopt;
    std::sort(keys.begin(), keys.end(), report::keyBefore);
    return keys;
}

} // namespace

void TfrmDataSourceToExcel::exportDataset(db::Dataset* ds)
{
    if (!ds)
        throw db::UserError(QStringLiteral("Nu este ales setul de date de exportat."));
    if (!ds->isOpen())
        throw db::UserError(QStringLiteral("Setul de date %1 este inchis.").arg(ds->objectName()));
    if (flName.trimmed().isEmpty())
        throw db::UserError(QStringLiteral("Nu este ales fisierul in care se exporta."));

    // Fields of amounts by key side by side go key by key, as printed: the
    // base and the VAT of one rate together.
    std::vector<WorkbookColumn> columns;
    for (int c = 0; c < ds->fieldCount();) {
        std::optional<QStringList> keys = amountKeys(*ds, c);
        if (!keys) {
            columns.push_back({c++, QString()});
            continue;
        }
        const int first = c;
        QStringList all = *keys;
        for (++c; c < ds->fieldCount() && (keys = amountKeys(*ds, c)); ++c)
            for (const QString& k : *keys)
                if (!all.contains(k))
                    all << k;
        std::sort(all.begin(), all.end(), report::keyBefore);
        for (const QString& key : all)
            for (int f = first; f < c; ++f)
                columns.push_back({f, key});
    }
    const QString path = workbookPath(flName);
    xlsx::Writer out(path);
    out.addSheet();
    for (size_t c = 0; c < columns.size(); ++c) {
        const QString& name = ds->fieldAt(columns[c].field).name();
        const QString byRate = report::byRateCaption(name);
        out.writeString(0, int(c),
                        columns[c].key.isEmpty() ? name
                        : byRate.isEmpty()       ? name + u' ' + columns[c].key
                                                 : report::keyedCaption(byRate, columns[c].key));
    }
    const int rows = ds->recordCount();
    for (int r = 0; r < rows; ++r)
        for (size_t c = 0; c < columns.size(); ++c) {
            const QVariant v = ds->valueAt(r, columns[c].field);
            out.write(r + 1, int(c), columns[c].key.isEmpty() ? v : report::keyedAmount(v, columns[c].key));
        }
    out.close();
    m_exported = path;
}

} // namespace yrk::nomenclatures
