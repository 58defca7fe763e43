#include "nomenclatures/frmdatasourcetoexcel.h"

#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/xlsx/writer.h"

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

void TfrmDataSourceToExcel::btnExportClick() { exportDataset(DataSource1.data()); }

void TfrmDataSourceToExcel::btnExport2Click() { exportDataset(DataSource2.data()); }

void TfrmDataSourceToExcel::exportDataset(db::Dataset* ds)
{
    if (!ds)
        throw db::UserError(QStringLiteral("Nu este ales setul de date de exportat."));
    if (!ds->isOpen())
        throw db::UserError(QStringLiteral("Setul de date %1 este inchis.").arg(ds->objectName()));
    if (flName.trimmed().isEmpty())
        throw db::UserError(QStringLiteral("Nu este ales fisierul in care se exporta."));

    const QString path = workbookPath(flName);
    xlsx::Writer out(path);
    out.addSheet();
    const int columns = ds->fieldCount();
    for (int c = 0; c < columns; ++c)
        out.writeString(0, c, ds->fieldAt(c).name());
    const int rows = ds->recordCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out.write(r + 1, c, ds->valueAt(r, c));
    out.close();
    m_exported = path;
}

} // namespace yrk::nomenclatures
