/*
 * Adds the partner and mail forms to the base set-up and gives the partner tests an SQL file
 * loader and a dataset reader.
 */
#include "partenerfixture.h"

#include "nomenclatures/partener/registerforms.h"
#include "platform/db/dataset.h"
#include "services/mail/frmvizualizareemail.h"

#include <QFile>
#include <QTest>

namespace yrk::test {

void PartenerFixture::setUp(const QString& emitent)
{
    NomFixture::setUp(emitent);
    nomenclatures::partener::registerForms();
    services::mail::registerForms();
}

void PartenerFixture::tearDown()
{
    NomFixture::tearDown();
}

void PartenerFixture::loadSql(const QString& relativePath)
{
    QFile f(QStringLiteral(YRK_SOURCE_DIR) + u'/' + relativePath);
    // On a failed open the macro records the failure and returns from this method, so no SQL is
    // run.
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QString sql = QString::fromUtf8(f.readAll());
    database().execRaw(sql);
}

QStringList datasetColumn(const db::Dataset& ds, const QString& field)
{
    QStringList values;
    // Reads the dataset itself, by column index, and not the grid's view of it.
    const int col = ds.field(field).index();
    for (int row = 0; row < ds.recordCount(); ++row)
        values << ds.textAt(row, col);
    return values;
}

} // namespace yrk::test
